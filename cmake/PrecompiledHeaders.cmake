# Precompiled Qt headers. Reading Qt's headers is most of the work of compiling a source file
# here, so each kind of target reads them once: one precompiled header for the targets on Qt
# Widgets and one for those on Qt Core alone, each made by a small target of its own and reused
# by every target of its kind (reuse needs the same flags: all these targets are position
# independent, as Qt requires). QtTest stays out: its header depends on a macro that differs
# per test folder, which would make a shared header unusable.
#
# Turn it off with -DKVT_PRECOMPILE_HEADERS=OFF, e.g. to check that every file includes what it
# uses.

option(KVT_PRECOMPILE_HEADERS "Precompile the Qt headers most sources include" ON)

set(KVT_PCH_CORE_HEADERS
    <QDir> <QFile> <QFileInfo> <QList> <QObject> <QPointer> <QString> <QStringList> <QTimer>
    <QUrl> <QUuid> <QVariant>)
set(KVT_PCH_WIDGETS_HEADERS
    ${KVT_PCH_CORE_HEADERS}
    <QApplication> <QCloseEvent> <QColor> <QKeyEvent> <QLabel> <QLineEdit> <QPainter> <QPixmap>
    <QPushButton> <QWidget>)

# True when `target` links Qt Widgets, directly or through our own libraries.
function(kvt_links_widgets target result)
    set(pending ${target})
    set(seen "")
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(current MATCHES "^Qt6?::Widgets$")
            set(${result} TRUE PARENT_SCOPE)
            return()
        endif()
        if(NOT TARGET ${current} OR current MATCHES "^Qt6?::")
            continue()
        endif()
        get_target_property(type ${current} TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${current} LINK_LIBRARIES)
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links interface)
            if(link AND NOT link MATCHES "-NOTFOUND$" AND NOT link MATCHES "^\\$<")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${result} FALSE PARENT_SCOPE)
endfunction()

# True when `target` links any Qt module, directly or through our own libraries.
function(kvt_links_qt target result)
    get_target_property(links ${target} LINK_LIBRARIES)
    set(pending ${links})
    set(seen "")
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT current OR current MATCHES "-NOTFOUND$")
            continue()
        endif()
        list(APPEND seen ${current})
        if(current MATCHES "^Qt6?::")
            set(${result} TRUE PARENT_SCOPE)
            return()
        endif()
        if(TARGET ${current})
            get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
            list(APPEND pending ${interface})
            get_target_property(type ${current} TYPE)
            if(NOT type STREQUAL "INTERFACE_LIBRARY")
                get_target_property(direct ${current} LINK_LIBRARIES)
                list(APPEND pending ${direct})
            endif()
        endif()
    endwhile()
    set(${result} FALSE PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)

# Gives every compiled target of the project that uses Qt the precompiled header of its kind.
function(kvt_precompile_qt_headers)
    if(NOT KVT_PRECOMPILE_HEADERS)
        return()
    endif()
    set(stub "${CMAKE_BINARY_DIR}/kvt_pch_stub.cpp")
    file(CONFIGURE OUTPUT "${stub}" CONTENT "// Makes the precompiled header of its target.\n")
    foreach(kind core widgets)
        add_library(kvt_pch_${kind} OBJECT "${stub}")
        set_target_properties(kvt_pch_${kind} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
        target_compile_options(kvt_pch_${kind} PRIVATE -Winvalid-pch)
    endforeach()
    target_link_libraries(kvt_pch_core PRIVATE Qt6::Core)
    target_precompile_headers(kvt_pch_core PRIVATE ${KVT_PCH_CORE_HEADERS})
    target_link_libraries(kvt_pch_widgets PRIVATE Qt6::Widgets)
    target_precompile_headers(kvt_pch_widgets PRIVATE ${KVT_PCH_WIDGETS_HEADERS})

    kvt_collect_targets("${PROJECT_SOURCE_DIR}"
        "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$" targets)
    foreach(target IN LISTS targets)
        if(target MATCHES "^kvt_pch_")
            continue()
        endif()
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(own OR reused)
            continue()
        endif()
        kvt_links_qt(${target} uses_qt)
        if(NOT uses_qt)
            continue()
        endif()
        kvt_links_widgets(${target} uses_widgets)
        if(uses_widgets)
            target_precompile_headers(${target} REUSE_FROM kvt_pch_widgets)
        else()
            target_precompile_headers(${target} REUSE_FROM kvt_pch_core)
        endif()
        # A header that cannot be used is said, not silently read from source again.
        target_compile_options(${target} PRIVATE -Winvalid-pch)
    endforeach()
endfunction()
