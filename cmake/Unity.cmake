# Unity builds (TINTBOX_UNITY): a target's sources compiled in batches of eight, each batch one
# file. Most of a file's compile time goes into the inline and template code that every file of its
# target instantiates again; in one batch that is done once, so the build's CPU time about halves.
#
# A batch shares its file scope, so two files that each define a file-local helper of the same
# name (say, two files' own List()) would clash. tintbox_unity() reads the names
# each source defines at namespace scope (the code is clang-formatted: those lines start in column
# 0) and compiles alone each file that would give a name a second meaning in the batches.
# What a using-directive brings in cannot be read this way: a file it misleads goes on its
# target's own list (the source property SKIP_UNITY_BUILD_INCLUSION). A file with compile
# definitions or options of its own compiles alone too, as they would reach its whole batch.

# What a source declares at namespace scope, into OUT: NAME=WHAT entries. WHAT is the line of a
# using-declaration or alias (two files may well say the same one), else the file itself (two files
# that define the same name clash). Forward declarations clash with nothing.
function(_tintbox_scope_names file out)
  file(STRINGS ${file} lines REGEX "^[A-Za-z_]")
  string(MAKE_C_IDENTIFIER ${file} self)
  set(names "")
  foreach(line IN LISTS lines)
    set(name "")
    set(what ${self})
    if(line MATCHES "^(struct|class|union|enum class|enum) [A-Za-z_][A-Za-z0-9_]*;")
      # a forward declaration
    elseif(line MATCHES "^(struct|class|union|enum class|enum) ([A-Za-z_][A-Za-z0-9_]*)")
      set(name ${CMAKE_MATCH_2})
    elseif(line MATCHES "^using ([A-Za-z_][A-Za-z0-9_]*) =" OR
           line MATCHES "^using [A-Za-z0-9_:]*::([A-Za-z_][A-Za-z0-9_]*);")
      set(name ${CMAKE_MATCH_1})
      string(MAKE_C_IDENTIFIER "${line}" what)
    elseif(line MATCHES "^(namespace|using|template|extern|#|typedef|return)")
      # nothing of its own, or named on the line after
    elseif(line MATCHES "^[^=(]*[ *&]([A-Za-z_][A-Za-z0-9_]*)(\\[[^]]*\\])* *(=|\\{)")
      set(name ${CMAKE_MATCH_1})  # a constant or variable
    elseif(line MATCHES "^[^=(;]*[ *&]([A-Za-z_][A-Za-z0-9_:]*)\\(.*[^;]$")
      set(name ${CMAKE_MATCH_1})  # a function (members, Class::Name, are not file-local)
      if(name MATCHES "::")
        set(name "")
      endif()
    endif()
    # Upper-case names are macros (TEST_F(...) {), main is one per program, and an operator is
    # told apart by its operands.
    if(name AND NOT name MATCHES "^[A-Z0-9_]+$" AND NOT name MATCHES "^(main|operator)$")
      list(APPEND names "${name}=${what}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(tintbox_unity target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(files "")
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} OUTPUT_VARIABLE file)
    _tintbox_scope_names(${file} names)
    string(MAKE_C_IDENTIFIER ${file} key)
    set(names_${key} ${names})
    list(APPEND files ${file})
  endforeach()
  # Files join the batches in order while none declares a name that one already in them declares
  # with another meaning (a second definition, or a using that differs); the rest compile alone.
  set(batched_names "")
  set(batched "")
  set(alone "")
  foreach(file IN LISTS files)
    string(MAKE_C_IDENTIFIER ${file} key)
    set(clash "")
    foreach(entry IN LISTS names_${key})
      string(REGEX REPLACE "=.*" "" name "${entry}")
      if(name IN_LIST batched_names AND NOT entry IN_LIST batched)
        set(clash ${name})
        break()
      endif()
    endforeach()
    if(clash)
      list(APPEND alone ${file})
      message(VERBOSE "unity: ${target}: ${file} compiles alone (${clash})")
    else()
      foreach(entry IN LISTS names_${key})
        string(REGEX REPLACE "=.*" "" name "${entry}")
        list(APPEND batched_names ${name})
        list(APPEND batched ${entry})
      endforeach()
    endif()
  endforeach()
  # Our own batch files, not CMake's UNITY_BUILD: CMake's include each source by its absolute path,
  # so every clone's batches differ and the compiler cache never serves one clone's to another.
  # These include each source relative to the batch file (the build folder lies in the clone).
  get_target_property(bin ${target} BINARY_DIR)
  set(batch_dir "${bin}/${target}.batches")
  set(in_batches "")
  foreach(file IN LISTS files)
    set(own "")
    foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS
                     INCLUDE_DIRECTORIES)
      get_source_file_property(value ${file} DIRECTORY ${dir} ${property})
      if(value)
        set(own ${property})
      endif()
    endforeach()
    if(own)
      message(VERBOSE "unity: ${target}: ${file} compiles alone (${own})")
    elseif(NOT file IN_LIST alone)
      list(APPEND in_batches ${file})
    endif()
  endforeach()
  set(batch_files "")
  set(text "")
  set(count 0)
  list(LENGTH in_batches n_batched)
  foreach(file IN LISTS in_batches)
    file(RELATIVE_PATH rel ${batch_dir} ${file})
    string(APPEND text "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR left "${count} % 8")
    if(left EQUAL 0 OR count EQUAL n_batched)
      list(LENGTH batch_files n)
      set(batch "${batch_dir}/batch_${n}.cpp")
      # Written only when it changes, so a new configure run recompiles no batch for nothing.
      file(CONFIGURE OUTPUT ${batch} @ONLY
           CONTENT "/* ${target}: a batch of sources (cmake/Unity.cmake) */\n${text}")
      list(APPEND batch_files ${batch})
      set(text "")
    endif()
  endforeach()
  if(in_batches)
    # Still the target's sources (IDEs list them; a change recompiles the batch that includes it).
    set_source_files_properties(${in_batches} DIRECTORY ${dir} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batch_files})
  endif()
  list(LENGTH alone n_alone)
  list(LENGTH files n_files)
  message(VERBOSE "unity: ${target}: ${n_files} sources, ${n_alone} compiled alone")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch each source is an included file, so GCC warns when a class in an anonymous
    # namespace (a test fixture) is the base of one outside it (the tests TEST_F declares).
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
