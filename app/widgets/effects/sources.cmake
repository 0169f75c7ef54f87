vellora_folder(widgets/effects
    VIEWS
        BlurredPicture.qml
        DiagonalGradient.qml)

# Logos and artwork are clipped to rounded corners, and backdrops blurred, by fragment shaders
# compiled at build time.
find_package(Qt6 6.4 REQUIRED COMPONENTS ShaderTools)
qt_add_shaders(vellora_app "vellora_widget_shaders"
    PREFIX "/Vellora"
    FILES widgets/effects/rounded_mask.frag widgets/effects/gaussian_blur.frag widgets/effects/diagonal_gradient.frag
)
