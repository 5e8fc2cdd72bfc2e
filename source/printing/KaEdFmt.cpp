#include "KaEdFmt.h"
