#pragma once
// Everything of the number, text, picture and date routines in one include.

#include "runtime/format/dates.h"
#include "runtime/format/like.h"
#include "runtime/format/numbers.h"
