#pragma once

// The print formats Dovetale's control link starts with: the printer's
// settings and the stored formats of the window, then the sample formats
// the window adds at start-up.

class TKaPrinter;

// Sets the printer's day range, granularity and margin unit and appends the
// sixteen stored formats.
void AddStoredFormats(TKaPrinter& Printer);

// Appends a portrait and a landscape format for every element kind, named
// like the stored ones, which FindFormat therefore still finds first.
void AddSampleFormats(TKaPrinter& Printer);
