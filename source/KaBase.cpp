#include "KaBase.h"
