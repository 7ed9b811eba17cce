# SPDX-License-Identifier: LGPL-2.1-or-later
# Turns one Berkeley DB file into the printable text of db_dump -p, for the generator.
# Run with -DDB_DUMP=<program> -DINPUT=<database> -DOUTPUT=<text> -DWHAT=<description>.
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "${WHAT} is missing: ${INPUT} (install the Debian package ibus-libzhuyin, "
                      "as scripts/install-deps.sh does, or set TINKLE_DATA_WORD_PAIRS)")
endif()
execute_process(COMMAND "${DB_DUMP}" -p -f "${OUTPUT}.tmp" "${INPUT}" RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}.tmp")
  message(FATAL_ERROR "cannot read ${WHAT} ${INPUT}: ${errors}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
