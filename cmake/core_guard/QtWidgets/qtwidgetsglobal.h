// Placed first on the include path of the core library only: the core is
// tested without a window, so any Qt Widgets header pulled into it must fail.
#error "pelmora_core must not include Qt Widgets headers; move this code to a ui/ folder"
