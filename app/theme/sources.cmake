target_sources(vellora_app PRIVATE
    theme/app_fonts.h theme/app_fonts.cpp
)
