# Writes quorvel-cli(1) from the tool's own help: the main help, every command's --help and the
# version (cmake -DTOOL=quorvel-cli -DDATE="Month Year" -DOUT=file -P ManPage.cmake).
function(run_tool out)
    execute_process(COMMAND ${TOOL} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${TOOL} ${ARGN} failed")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
# roff: backslashes written as \e, a leading dot or quote kept as text.
function(roff out text)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_tool(main --help)
run_tool(version --version)
string(STRIP "${version}" version)
# The paragraphs of the main help: usage and summary, commands, options, the closing notes.
string(REGEX MATCH "^Usage: [^\n]*\n([^\n]*)\n" _ "${main}")
set(summary "${CMAKE_MATCH_1}")
string(REGEX MATCH "\nCommands:\n(.*)\n\nOptions:\n(.*)\n\n(.*)$" _ "${main}")
set(listing "${CMAKE_MATCH_1}\n")
set(options "${CMAKE_MATCH_2}\n")
set(notes "${CMAKE_MATCH_3}")
if(listing STREQUAL "\n" OR options STREQUAL "\n")
    message(FATAL_ERROR "${TOOL} --help has no Commands or Options paragraph")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(commands)
foreach(line IN LISTS lines)
    if(line MATCHES "^  ([a-z]+)")
        list(APPEND commands ${CMAKE_MATCH_1})
    endif()
endforeach()
list(REMOVE_DUPLICATES commands)

roff(listing "${listing}")
roff(options "${options}")
roff(notes "${notes}")
roff(summary "${summary}")
set(page ".TH QUORVEL-CLI 1 \"${DATE}\" \"${version}\" \"User Commands\"
.SH NAME
quorvel-cli \\- batch work on cash-flow forecasts without the desktop program
.SH SYNOPSIS
.B quorvel-cli
\\fICOMMAND\\fR [\\fIOPTIONS\\fR] ...
.SH DESCRIPTION
${summary}
.SH COMMANDS
.nf
${listing}.fi
.SH OPTIONS
.nf
${options}.fi
.SH \"COMMANDS IN DETAIL\"
")
foreach(command IN LISTS commands)
    run_tool(help ${command} --help)
    roff(help "${help}")
    string(APPEND page ".SS ${command}\n.nf\n${help}.fi\n")
endforeach()
string(APPEND page ".SH NOTES\n${notes}.SH \"SEE ALSO\"\n.BR quorvel (1)\n")
file(WRITE ${OUT} "${page}")
