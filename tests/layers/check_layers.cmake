# Fails, naming each file and line, where a folder includes one above its own: the role folders
# of host/ and the folders of the tree, in the order README.md's layout section lists them.
# Usage: cmake -DSOURCE_DIR=<a tree with README.md> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/layers.cmake)

set(readme ${SOURCE_DIR}/README.md)
quarn_read_layers(${readme} "Role folders of `host/`" HOST)
quarn_read_layers(${readme} "Folders of the tree" TREE)

# The number of the line of file that holds text (the first such line).
function(line_of file text out)
    file(READ ${file} content)
    string(FIND "${content}" "${text}" at)
    string(SUBSTRING "${content}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks count)
    math(EXPR line "${count} + 1")
    set(${out} ${line} PARENT_SCOPE)
endfunction()

set(findings)
# Checks every file below base/folder: an include of "<prefix><other>/..." is a finding unless
# other is the folder itself or a folder it may include.
function(check_folder base prefix layers folder)
    quarn_layer_below(${layers} ${folder} allowed)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
         ${SOURCE_DIR}/${base}${folder}/*.h ${SOURCE_DIR}/${base}${folder}/*.hpp
         ${SOURCE_DIR}/${base}${folder}/*.c ${SOURCE_DIR}/${base}${folder}/*.cpp
         ${SOURCE_DIR}/${base}${folder}/*.in)
    foreach(file IN LISTS files)
        file(STRINGS ${SOURCE_DIR}/${file} includes
             REGEX "^[ \t]*#[ \t]*include[ \t]*\"${prefix}[A-Za-z0-9_]+/")
        foreach(include IN LISTS includes)
            string(REGEX MATCH "\"${prefix}([A-Za-z0-9_]+)/[^\"]*\"" named "${include}")
            set(other ${CMAKE_MATCH_1})
            if(other STREQUAL folder OR other IN_LIST allowed)
                continue()
            endif()
            if(NOT EXISTS ${SOURCE_DIR}/${base}${other} OR NOT IS_DIRECTORY ${SOURCE_DIR}/${base}${other})
                continue()
            endif()
            line_of(${SOURCE_DIR}/${file} "${named}" line)
            if(DEFINED ${layers}_FLOOR_${other})
                set(where "floor ${${layers}_FLOOR_${other}}, above ${base}${folder} on floor ${${layers}_FLOOR_${folder}}")
                if(${layers}_FLOOR_${other} EQUAL ${layers}_FLOOR_${folder})
                    set(where "beside ${base}${folder} on floor ${${layers}_FLOOR_${folder}}, which may not include it")
                endif()
            else()
                set(where "which no folder of ${base}${folder}'s layers may include")
            endif()
            list(APPEND findings "${file}:${line}: includes ${named} from ${base}${other}, ${where}")
        endforeach()
    endforeach()
    set(findings ${findings} PARENT_SCOPE)
endfunction()

foreach(role IN LISTS HOST_FOLDERS)
    check_folder("host/" "host/" HOST ${role})
endforeach()
foreach(folder IN LISTS TREE_FOLDERS)
    check_folder("" "" TREE ${folder})
endforeach()

list(LENGTH findings count)
if(count GREATER 0)
    foreach(finding IN LISTS findings)
        message("${finding}")
    endforeach()
    message(FATAL_ERROR "${count} include(s) run back up the layers listed in ${readme}")
endif()
list(LENGTH HOST_FOLDERS roles)
list(LENGTH TREE_FOLDERS folders)
message("Every include points down: ${roles} role folders of host/, ${folders} folders of the tree")
