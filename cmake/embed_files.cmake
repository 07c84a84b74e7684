# Writes a C++ source holding every file of FOLDER (not its subfolders) as bytes, by name:
# the studio's page, served from memory. Run as a script: cmake -DFOLDER=... -DOUTPUT=... -P.
file(GLOB files LIST_DIRECTORIES false RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT files)
set(arrays "")
set(entries "")
set(index 0)
foreach(name IN LISTS files)
    file(READ ${FOLDER}/${name} hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND arrays "const unsigned char file${index}[] = {${bytes} 0};\n")
    string(APPEND entries "    {\"${name}\", file${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by cmake/embed_files.cmake from the files of the studio's page.
#include \"host/studio/page_files.h\"

namespace quarn::host::studio {

namespace {

${arrays}
const PageFile files[] = {
${entries}    {nullptr, nullptr, 0},
};

} // namespace

std::span<const PageFile> pageFiles() {
    return {files, ${index}};
}

} // namespace quarn::host::studio
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
