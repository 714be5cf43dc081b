# Precompiled headers. Nearly every unit includes the same Qt, standard
# library and GoogleTest headers, and parsing them is much of what a unit
# costs; a precompiled header parses them once per kind of target and build
# tree. One small object library per kind makes the header, every other target
# of that kind reuses it (same preset, so the same flags). Sources still
# include what they use, so the build is right without them:
# -DIMAGOREEL_PCH=OFF turns them off.
option(IMAGOREEL_PCH "Precompiled headers for Qt, the standard library and GoogleTest" ON)

set(imagoreel_pch_core_headers
  <algorithm> <atomic> <functional> <memory> <mutex> <optional> <string> <utility> <vector>
  <QByteArray> <QDir> <QFile> <QFileInfo> <QList> <QObject> <QString> <QStringList>)
set(imagoreel_pch_gui_headers ${imagoreel_pch_core_headers} <QColor> <QImage> <QPainter>)
set(imagoreel_widget_headers <QApplication> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QWidget>)
set(imagoreel_pch_widgets_headers ${imagoreel_pch_gui_headers} ${imagoreel_widget_headers})
set(imagoreel_pch_test_headers ${imagoreel_pch_gui_headers}
  <gmock/gmock.h> <gtest/gtest.h> <QCoreApplication> <QProcess> <QTemporaryDir>)
set(imagoreel_pch_widgettest_headers ${imagoreel_pch_test_headers} ${imagoreel_widget_headers})

# The target that makes the header of one kind, made the first time a target
# of that kind asks for it. Test kinds compile like the tests (see
# imagoreel_add_test), or the header would not fit them. A header is used only
# where the target defines every macro that its maker did, so makers link the
# least.
function(imagoreel_pch_maker kind)
  set(maker imagoreel_pch_${kind})
  if(TARGET ${maker})
    return()
  endif()
  add_library(${maker} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/empty.cpp)
  target_link_libraries(${maker} PRIVATE imagoreel_settings Qt6::Core)
  if(NOT kind STREQUAL "core")
    target_link_libraries(${maker} PRIVATE Qt6::Gui)
  endif()
  if(kind MATCHES "widgets|widgettest")
    target_link_libraries(${maker} PRIVATE Qt6::Widgets)
  endif()
  if(kind MATCHES "test")
    target_link_libraries(${maker} PRIVATE GTest::gtest GTest::gmock)
    imagoreel_test_compile_options(${maker})
  endif()
  target_precompile_headers(${maker} PRIVATE ${imagoreel_pch_${kind}_headers})
endfunction()

# imagoreel_use_pch(TARGET KIND): TARGET reuses the precompiled header of
# KIND: core (Qt Core), gui (Qt Gui), widgets, test or widgettest.
function(imagoreel_use_pch target kind)
  if(IMAGOREEL_PCH)
    imagoreel_pch_maker(${kind})
    target_precompile_headers(${target} REUSE_FROM imagoreel_pch_${kind})
  endif()
endfunction()
