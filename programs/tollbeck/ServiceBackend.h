#pragma once

#include <string>

// What the platform back ends of uLibWinServices supply to the shared part.

// Upper case by the rules of the user's locale.
std::u16string UpperCaseByUserLocale(const std::u16string& Text);
