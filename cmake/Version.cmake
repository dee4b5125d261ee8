# The program's version data, kept here once and written into a header that
# every user of it includes.
set(QUELBOR_PRODUCT_NAME      "quelbor")
set(QUELBOR_DISPLAY_NAME      "The Tavrel")
set(QUELBOR_VERSION_TEXT      "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
set(QUELBOR_FILE_VERSION      "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
set(QUELBOR_COMPANY_NAME      "Harrowgate Ledger Works")
set(QUELBOR_FILE_DESCRIPTION  "quelbor for Windows")
set(QUELBOR_LEGAL_COPYRIGHT   "Copyright \\251 1995 Harrowgate Ledger Works")
set(QUELBOR_LEGAL_TRADEMARKS  "Windows is a trademark of Microsoft Corporation")
set(QUELBOR_ORIGINAL_FILENAME "quelbor.EXE")

# The maker's particulars, for the About box and the package metadata.
set(QUELBOR_COMPANY_ADDRESS   "1407 Quarry Lane, Millbrook OH 45999")
set(QUELBOR_COMPANY_TELEPHONE "(614) 555-0142")
set(QUELBOR_COMPANY_EMAIL     "support@harrowgateledger.example")
set(QUELBOR_SLOGAN            "Borrow wisely, live freely.")
set(QUELBOR_RELEASE_DATE      "1995-09-01")
# The same day as the package changelog and the manual pages date it, so
# that rebuilding gives the same files.
execute_process(COMMAND date -u -d ${QUELBOR_RELEASE_DATE} +%s
                OUTPUT_VARIABLE QUELBOR_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u -R -d ${QUELBOR_RELEASE_DATE}
                OUTPUT_VARIABLE QUELBOR_RELEASE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# debian/changelog's latest entry names this version and day, which the
# package build takes for its file times.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog changelog_lines)
list(GET changelog_lines 0 changelog_head)
list(FILTER changelog_lines INCLUDE REGEX "^ -- ")
list(GET changelog_lines 0 changelog_trailer)
string(FIND "${changelog_head}" "${QUELBOR_PRODUCT_NAME} (${QUELBOR_VERSION_TEXT}) " head_at)
string(FIND "${changelog_trailer}" ">  ${QUELBOR_RELEASE_RFC2822}" trailer_at REVERSE)
if(NOT head_at EQUAL 0 OR trailer_at EQUAL -1)
  message(FATAL_ERROR "debian/changelog's latest entry is not version ${QUELBOR_VERSION_TEXT} of "
                      "${QUELBOR_RELEASE_RFC2822}: \"${changelog_head}\", \"${changelog_trailer}\"")
endif()
# The desktop entry, icon and metainfo are all named by this id.
set(QUELBOR_APP_ID            "com.harrowgateledger.quelbor")

configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${PROJECT_BINARY_DIR}/generated/quelbor_version.h @ONLY)
add_library(quelbor_version INTERFACE)
target_include_directories(quelbor_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
