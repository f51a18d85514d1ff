# The Qt device context that draws bitmaps through a QPainter.
add_library(tq_platform_paint_qt STATIC ${CMAKE_CURRENT_LIST_DIR}/PainterDC.cpp)
target_link_libraries(tq_platform_paint_qt PUBLIC tq_platform_base Qt6::Gui PRIVATE tq_options)
