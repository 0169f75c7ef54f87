target_sources(vellora_app PRIVATE
    util/startup_trace.h util/startup_trace.cpp
    util/country_names.h util/country_names.cpp
    util/station_of_the_day.h util/station_of_the_day.cpp
    util/web_address.h util/web_address.cpp
)
