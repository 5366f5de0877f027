# Run after the framework has written the LV2 bundle's Turtle files (cmake -DBUNDLE=<dir> -P ...).
# The framework writes the maker's homepage and email even when there are none, as empty links that
# hosts read as the bundle's own dsp.ttl: those lines are taken out. It also lists one preset per host
# program, named at build time, when every host program is still the initial "Untitled" sound: the
# host programs are the project's own and have no names a bundle could carry, so no presets are listed.
if(NOT BUNDLE)
    message(FATAL_ERROR "BUNDLE is not set")
endif()

set(dsp "${BUNDLE}/dsp.ttl")
file(READ "${dsp}" text)
string(REGEX REPLACE "[\t ]*foaf:(homepage|mbox) <> ;\n" "" text "${text}")
file(WRITE "${dsp}" "${text}")

set(manifest "${BUNDLE}/manifest.ttl")
file(READ "${manifest}" text)
string(REGEX REPLACE "<[^>\n]*preset[0-9]+>\n\ta pset:Preset ;\n[^\n]*\n[^\n]*\n[^\n]*\n\n" "" text "${text}")
file(WRITE "${manifest}" "${text}")
