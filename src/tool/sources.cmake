# Sources of this subsystem: HK240_SYS_SOURCES (platform only, no Qt), HK240_CORE_SOURCES (no Qt),
# HK240_UI_SOURCES (files ending in _dlg, _widget or _paint, and the Qt half of the platform layer).
# The tool's own files live in hk240_tool_lib (src/tool/targets.cmake), so the core stays free of
# the command-line and JSON libraries.
