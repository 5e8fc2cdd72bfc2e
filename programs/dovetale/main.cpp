// Stands in until the main window's branch brings the program's real start-up.
int main() { return 0; }
