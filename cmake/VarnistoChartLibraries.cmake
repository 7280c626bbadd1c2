# The chart libraries of the generated application: Chart.js 4.5.1 and chartjs-chart-financial
# 0.2.1 (candlestick charts), both MIT-licensed, fetched from the npm registry and checked
# against their pinned SHA-512 like the style sources before anything of them is unpacked. Their
# UMD builds are staged beside the other front-end scripts (assets/js/); the generator copies them
# into an application's js/ only when it has a chart. Included from base/CMakeLists.txt after
# the front-end scripts, whose folder, check script and archive list it extends.
set(VARNISTO_CHART_DOWNLOADS ${CMAKE_CURRENT_BINARY_DIR}/chart-packages)
set(VARNISTO_CHARTJS_SHA512
    1888df893f5d6e61d18988ba365db2142abb924c1d929d56fe5a7627df6b5f4ca8f6d8091a7de5290013ced2236f9b55b5ebdc06d21d202356aa5ab9f84f3f3f)
set(VARNISTO_CHART_FINANCIAL_SHA512
    448df3aeccf27f661d5bb304f08e570ec89ccba61a53eb80d5766619d751deb75c42519fe294a01852bc3b43d63cee52cdd73cc19f2aa67b3efb289bea95816b)
set(VARNISTO_CHART_OUTPUTS
    ${VARNISTO_SCRIPT_FOLDER}/chart.umd.min.js
    ${VARNISTO_SCRIPT_FOLDER}/chartjs-chart-financial.min.js)
if(VARNISTO_STYLE_NPM)
    # The front-end scripts' step empties the shared folder, so this one runs after it.
    add_custom_command(OUTPUT ${VARNISTO_CHART_OUTPUTS}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${VARNISTO_CHART_DOWNLOADS}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VARNISTO_CHART_DOWNLOADS}/chartjs
            ${VARNISTO_CHART_DOWNLOADS}/financial ${VARNISTO_SCRIPT_FOLDER}
        COMMAND ${CMAKE_COMMAND} -E chdir ${VARNISTO_CHART_DOWNLOADS}
            ${VARNISTO_STYLE_NPM} pack --silent chart.js@4.5.1 chartjs-chart-financial@0.2.1
        COMMAND ${CMAKE_COMMAND} -DARCHIVE=${VARNISTO_CHART_DOWNLOADS}/chart.js-4.5.1.tgz
            -DEXPECTED=${VARNISTO_CHARTJS_SHA512} -P ${VARNISTO_STYLE_CHECK}
        COMMAND ${CMAKE_COMMAND}
            -DARCHIVE=${VARNISTO_CHART_DOWNLOADS}/chartjs-chart-financial-0.2.1.tgz
            -DEXPECTED=${VARNISTO_CHART_FINANCIAL_SHA512} -P ${VARNISTO_STYLE_CHECK}
        COMMAND ${CMAKE_COMMAND} -E chdir ${VARNISTO_CHART_DOWNLOADS}/chartjs
            ${CMAKE_COMMAND} -E tar xzf ../chart.js-4.5.1.tgz package/dist/chart.umd.min.js
        COMMAND ${CMAKE_COMMAND} -E chdir ${VARNISTO_CHART_DOWNLOADS}/financial
            ${CMAKE_COMMAND} -E tar xzf ../chartjs-chart-financial-0.2.1.tgz
            package/dist/chartjs-chart-financial.min.js
        COMMAND ${CMAKE_COMMAND} -E copy
            ${VARNISTO_CHART_DOWNLOADS}/chartjs/package/dist/chart.umd.min.js
            ${VARNISTO_CHART_DOWNLOADS}/financial/package/dist/chartjs-chart-financial.min.js
            ${VARNISTO_SCRIPT_FOLDER}/
        DEPENDS ${VARNISTO_SCRIPT_OUTPUTS}
        COMMENT "Fetching the Chart.js and chartjs-chart-financial scripts"
        VERBATIM)
    add_custom_target(varnisto_base_chart_assets ALL DEPENDS ${VARNISTO_CHART_OUTPUTS})
    add_dependencies(varnisto_base_chart_assets varnisto_base_script_assets)
    set(VARNISTO_SCRIPT_OUTPUTS ${VARNISTO_SCRIPT_OUTPUTS} ${VARNISTO_CHART_OUTPUTS}
        CACHE INTERNAL "The front-end scripts the template package carries")
endif()
