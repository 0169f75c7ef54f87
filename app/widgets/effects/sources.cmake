vellora_folder(widgets/effects
    SOURCES
        picture_effects.h picture_effects.cpp
        still_picture_item.h still_picture_item.cpp
        fetched_picture_item.h fetched_picture_item.cpp
        rounded_picture.h rounded_picture.cpp
        blurred_picture.h blurred_picture.cpp
        diagonal_gradient.h diagonal_gradient.cpp
        glyph_outline.h glyph_outline.cpp)

# The video pane's rounded corners on the OpenGL path: a moving picture, masked by a shader compiled at
# build time. The still pictures are made on the processor (picture_effects.h).
find_package(Qt6 6.4 REQUIRED COMPONENTS ShaderTools)
qt_add_shaders(vellora_app "vellora_widget_shaders"
    PREFIX "/Vellora"
    FILES widgets/effects/rounded_mask.frag
)
