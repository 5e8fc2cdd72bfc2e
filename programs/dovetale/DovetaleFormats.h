#pragma once

// The print formats Dovetale's control link starts with: the formats a
// user prints with, the printer's settings and the stored test formats of
// the window, then the sample formats the window adds at start-up.

class TKaPrinter;

// The names of the formats a user prints with, in their order.
inline constexpr const char* UserFormatNames[] = {"Day", "Week", "Month", "Tasks", "Contacts"};

// Appends the formats a user prints with: "Day" (a page a day), "Week" (a
// page a week), "Month" (a page a month), "Tasks" and "Contacts" (lists
// over as many pages as they need). They go before the test formats.
void AddUserFormats(TKaPrinter& Printer);

// Sets the printer's day range, granularity and margin unit and appends the
// sixteen stored formats.
void AddStoredFormats(TKaPrinter& Printer);

// Appends a portrait and a landscape format for every element kind, named
// like the stored ones, which FindFormat therefore still finds first.
void AddSampleFormats(TKaPrinter& Printer);
