// The parts of the run-time library and the program that the fuzz targets drive. The targets
// include only this header, so the paths of the library's headers are written in one place.
#pragma once

#include "convert/real_from_text.h"
#include "dialogue/classify_value.h"
#include "dialogue/dialogue_texts.h"
#include "dialogue/main_program.h"
#include "format/format_cursor.h"
#include "format/format_program.h"
#include "format/formatted_read.h"
#include "format/formatted_write.h"
#include "list/list_read.h"
#include "list/list_write.h"
#include "platform/platform.h"
#include "probe/probe.h"
#include "records/item.h"
#include "support/test_platform.h"
#include "units/io_unit.h"
#include "units/open_parameters.h"
#include "units/run_time_error.h"
#include "units/runtime.h"
#include "units/statement.h"
#include "units/unit_operations.h"
