#!/usr/bin/env python3
"""Fails when a program imports a function or a DLL that Windows 7 SP1 does not have.

A program that imports such a function does not start at all on Windows 7, 8 or 8.1: the loader refuses it
before main. Functions newer than Windows 7 SP1 must be loaded at run time (GetProcAddress) with a fallback.

The list holds the functions of the DLLs the program imports (and a few it may come to import) whose
"Minimum supported client" in Microsoft's documentation is Windows 8 or later.

    check_imports.py OBJDUMP PROGRAM.exe [PROGRAM.exe ...]
"""
import re
import subprocess
import sys

# DLLs that Windows 7 SP1 lacks altogether (the universal C runtime came to it only as a later update).
NEWER_DLLS = {
    "shcore.dll", "api-ms-win-core-synch-l1-2-0.dll", "api-ms-win-core-path-l1-1-0.dll",
    "api-ms-win-core-winrt-l1-1-0.dll", "api-ms-win-core-winrt-string-l1-1-0.dll", "combase.dll",
    "dcomp.dll", "d3d12.dll", "windows.storage.dll", "ucrtbase.dll", "vcruntime140.dll",
}
NEWER_DLL_PREFIXES = ("api-ms-win-crt-",)

NEWER_FUNCTIONS = {
    "kernel32.dll": """
        GetSystemTimePreciseAsFileTime CreateFile2 CopyFile2 GetCurrentThreadStackLimits
        SetThreadInformation GetThreadInformation SetProcessInformation GetProcessInformation
        GetProcessMitigationPolicy SetProcessMitigationPolicy PrefetchVirtualMemory GetOverlappedResultEx
        InitializeSynchronizationBarrier EnterSynchronizationBarrier DeleteSynchronizationBarrier
        WaitOnAddress WakeByAddressSingle WakeByAddressAll CreateFileMappingFromApp MapViewOfFileFromApp
        GetPackageFamilyName GetCurrentPackageId GetCurrentPackageFullName GetPackagePath GetFirmwareType
        SetDefaultDllDirectories AddDllDirectory RemoveDllDirectory GetAppContainerNamedObjectPath
        SetThreadpoolTimerEx SetThreadpoolWaitEx GetDynamicTimeZoneInformationEffectiveYears
        DiscardVirtualMemory OfferVirtualMemory ReclaimVirtualMemory GetMemoryErrorHandlingCapabilities
        PssCaptureSnapshot PssFreeSnapshot PssQuerySnapshot
        SetThreadDescription GetThreadDescription GetSystemCpuSetInformation SetThreadSelectedCpuSets
        GetThreadSelectedCpuSets SetProcessDefaultCpuSets GetProcessDefaultCpuSets IsWow64Process2
        CreatePseudoConsole ResizePseudoConsole ClosePseudoConsole CompareObjectHandles
        QueryUnbiasedInterruptTimePrecise QueryInterruptTime QueryInterruptTimePrecise
        GetTempPath2W GetTempPath2A GetFileInformationByName GetOsManufacturingMode GetIntegratedDisplaySize
    """,
    "user32.dll": """
        GetDpiForWindow GetDpiForSystem GetSystemMetricsForDpi SystemParametersInfoForDpi
        AdjustWindowRectExForDpi EnableNonClientDpiScaling SetThreadDpiAwarenessContext
        GetThreadDpiAwarenessContext GetWindowDpiAwarenessContext GetAwarenessFromDpiAwarenessContext
        AreDpiAwarenessContextsEqual IsValidDpiAwarenessContext SetProcessDpiAwarenessContext
        GetDpiFromDpiAwarenessContext GetDpiAwarenessContextForProcess SetThreadDpiHostingBehavior
        GetThreadDpiHostingBehavior GetWindowDpiHostingBehavior SetDialogDpiChangeBehavior
        GetDialogDpiChangeBehavior SetDialogControlDpiChangeBehavior GetDialogControlDpiChangeBehavior
        GetSystemDpiForProcess LogicalToPhysicalPointForPerMonitorDPI PhysicalToLogicalPointForPerMonitorDPI
        InitializeTouchInjection InjectTouchInput InjectSyntheticPointerInput CreateSyntheticPointerDevice
        DestroySyntheticPointerDevice EnableMouseInPointer IsMouseInPointerEnabled GetPointerInfo GetPointerType
        GetPointerFrameInfo GetPointerDevices GetPointerTouchInfo GetPointerPenInfo GetPointerCursorId
        RegisterPointerInputTarget RegisterPointerDeviceNotifications RegisterTouchHitTestingWindow
        SkipPointerFrameMessages GetPointerInputTransform GetCurrentInputMessageSource GetCIMSSM
        SetDisplayAutoRotationPreferences GetDisplayAutoRotationPreferences GetAutoRotationState
        IsImmersiveProcess GetWindowFeedbackSetting SetWindowFeedbackSetting EvaluateProximityToRect
        EvaluateProximityToPolygon GetUnpredictedMessagePos IsWindowArranged
    """,
    "uxtheme.dll": "OpenThemeDataForDpi",
    "bcrypt.dll": "BCryptHash BCryptCreateMultiHash BCryptProcessMultiOperations BCryptKeyDerivation",
    "winhttp.dll": """
        WinHttpCreateProxyResolver WinHttpGetProxyForUrlEx WinHttpGetProxyForUrlEx2 WinHttpGetProxyResult
        WinHttpGetProxyResultEx WinHttpFreeProxyResult WinHttpFreeProxyResultEx WinHttpResetAutoProxy
        WinHttpWebSocketCompleteUpgrade WinHttpWebSocketSend WinHttpWebSocketReceive WinHttpWebSocketClose
        WinHttpWebSocketShutdown WinHttpWebSocketQueryCloseStatus WinHttpQueryConnectionGroup
        WinHttpFreeQueryConnectionGroupResult WinHttpReadDataEx WinHttpQueryHeadersEx WinHttpAddRequestHeadersEx
    """,
    "ole32.dll": "CoIncrementMTAUsage CoDecrementMTAUsage CoWaitForMultipleObjects RoGetAgileReference",
}
NEWER = {dll: set(names.split()) for dll, names in NEWER_FUNCTIONS.items()}


def imports(objdump, program):
    """(dll, function) pairs from the import tables, as objdump prints them."""
    text = subprocess.run([objdump, "-p", program], check=True, capture_output=True, text=True).stdout
    dll = None
    for line in text.splitlines():
        named = re.match(r"\s*DLL Name: (\S+)", line)
        if named:
            dll = named.group(1).lower()
            continue
        entry = re.match(r"\s+[0-9a-f]+\s+\d+\s+(\w+)\s*$", line)
        if dll and entry:
            yield dll, entry.group(1)


def main():
    objdump, programs = sys.argv[1], sys.argv[2:]
    failures = []
    for program in programs:
        seen = list(imports(objdump, program))
        if not seen:
            failures.append(f"{program}: no import table read")
        for dll, function in seen:
            if dll in NEWER_DLLS or dll.startswith(NEWER_DLL_PREFIXES):
                failures.append(f"{program}: {dll} does not exist on Windows 7 SP1 ({function})")
            elif function in NEWER.get(dll, ()):
                failures.append(f"{program}: {dll}!{function} is newer than Windows 7 SP1")
        print(f"{program}: {len(seen)} imported functions from {len({d for d, _ in seen})} DLLs")
    for failure in failures:
        print(failure)
    print("imports: all on Windows 7 SP1" if not failures else f"imports: {len(failures)} newer than Windows 7 SP1")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
