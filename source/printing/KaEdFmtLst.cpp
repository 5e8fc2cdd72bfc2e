#include "KaEdFmtLst.h"
