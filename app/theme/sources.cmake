target_sources(vellora_app PRIVATE
    theme/app_fonts.h theme/app_fonts.cpp
    theme/layout_rules.h theme/layout_rules.cpp
)
