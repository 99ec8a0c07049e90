// Game controllers in the shape of DirectInput 8, over SDL2's joystick interface.
//
// How the pieces map (every deliberate difference from the Windows behaviour is here):
// - Devices: every joystick SDL lists is an attached game controller. SDL axes in their
//   order are X, Y, Z, X rotation, Y rotation, Z rotation, then the two sliders; hats in
//   their order are the point-of-view hats; buttons in their order are the buttons.
// - Axis values: SDL's -32768..32767 is spread linearly over the range set with
//   DIPROP_RANGE (0..65535 until one is set), rounded to the nearest step, so the SDL
//   extremes give exactly the range's ends.
// - Cooperative level: Linux has no exclusive or foreground ownership of a pad. A device
//   set to DISCL_FOREGROUND is acquired and read only while its window has the focus
//   (GetForegroundWindow); losing the focus unacquires it (DIERR_INPUTLOST once).
//   DISCL_EXCLUSIVE is accepted and changes nothing. Acquire never answers
//   DIERR_INPUTLOST, so retry loops on that answer end.
// - Force feedback: a device whose SDL joystick can rumble has its X and Y axes as
//   force-feedback actuators and accepts constant-force effects. DIPROP_AUTOCENTER is
//   stored only (a rumble pad has no centring spring). See DIEFFECT for the rumble.
// - Joystick events are switched off in SDL's queue: the pad is read by polling.
#pragma once

#include "dinput/Types.h"

inline constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

// ---- results -------------------------------------------------------------------
inline constexpr HRESULT DI_OK = S_OK;
inline constexpr HRESULT DI_NOEFFECT = S_FALSE;
inline constexpr HRESULT DI_DOWNLOADSKIPPED = 3;
inline constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
inline constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = static_cast<HRESULT>(0x80070481u);
inline constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
inline constexpr HRESULT DIERR_NOINTERFACE = E_NOINTERFACE;
inline constexpr HRESULT DIERR_GENERIC = E_FAIL;
inline constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
inline constexpr HRESULT DIERR_OTHERAPPHASPRIO = E_ACCESSDENIED;
inline constexpr HRESULT DIERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT DIERR_OBJECTNOTFOUND = static_cast<HRESULT>(0x80070002u);
inline constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
inline constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
inline constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
inline constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
inline constexpr HRESULT DIERR_NOTEXCLUSIVEACQUIRED = static_cast<HRESULT>(0x80040205u);
inline constexpr HRESULT DIERR_INCOMPLETEEFFECT = static_cast<HRESULT>(0x80040206u);
inline constexpr HRESULT DIERR_UNPLUGGED = static_cast<HRESULT>(0x80040209u);

// ---- interface and effect ids ---------------------------------------------------
inline constexpr IID IID_IDirectInput8A = {
    0xBF798031, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
inline constexpr IID IID_IDirectInput8 = IID_IDirectInput8A;
inline constexpr GUID GUID_ConstantForce = {
    0x13541C20, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};

// ---- enumeration ----------------------------------------------------------------
inline constexpr BOOL DIENUM_STOP = 0;
inline constexpr BOOL DIENUM_CONTINUE = 1;

inline constexpr DWORD DI8DEVCLASS_ALL = 0;
inline constexpr DWORD DI8DEVCLASS_DEVICE = 1;
inline constexpr DWORD DI8DEVCLASS_POINTER = 2;
inline constexpr DWORD DI8DEVCLASS_KEYBOARD = 3;
inline constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;

inline constexpr DWORD DIEDFL_ALLDEVICES = 0x00000000;
inline constexpr DWORD DIEDFL_ATTACHEDONLY = 0x00000001;

inline constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance; // names this connection of the device
    GUID guidProduct; // SDL's joystick GUID of the model
    DWORD dwDevType;
    char tszInstanceName[MAX_PATH];
    char tszProductName[MAX_PATH];
};
using DIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA* instance, void* context);

// Object types and ids: the low byte the kind, the instance number from bit 8.
inline constexpr DWORD DIDFT_ALL = 0x00000000;
inline constexpr DWORD DIDFT_RELAXIS = 0x00000001;
inline constexpr DWORD DIDFT_ABSAXIS = 0x00000002;
inline constexpr DWORD DIDFT_AXIS = 0x00000003;
inline constexpr DWORD DIDFT_PSHBUTTON = 0x00000004;
inline constexpr DWORD DIDFT_TGLBUTTON = 0x00000008;
inline constexpr DWORD DIDFT_BUTTON = 0x0000000C;
inline constexpr DWORD DIDFT_POV = 0x00000010;
inline constexpr DWORD DIDFT_FFACTUATOR = 0x01000000;
constexpr DWORD DIDFT_MAKEINSTANCE(DWORD n)
{
    return (n & 0xFFFF) << 8;
}
constexpr DWORD DIDFT_GETINSTANCE(DWORD type)
{
    return (type >> 8) & 0xFFFF;
}

inline constexpr DWORD DIDOI_FFACTUATOR = 0x00000001;

struct DIDEVICEOBJECTINSTANCEA {
    DWORD dwSize;
    DWORD dwOfs; // offset of the object's value in DIJOYSTATE2
    DWORD dwType; // DIDFT_ kind | DIDFT_MAKEINSTANCE(n) | DIDFT_FFACTUATOR
    DWORD dwFlags; // DIDOI_
    char tszName[MAX_PATH];
};
using DIENUMDEVICEOBJECTSCALLBACKA = BOOL (*)(const DIDEVICEOBJECTINSTANCEA* object, void* context);

// Offsets in DIJOYSTATE2.
inline constexpr DWORD DIJOFS_X = 0;
inline constexpr DWORD DIJOFS_Y = 4;
inline constexpr DWORD DIJOFS_Z = 8;
inline constexpr DWORD DIJOFS_RX = 12;
inline constexpr DWORD DIJOFS_RY = 16;
inline constexpr DWORD DIJOFS_RZ = 20;
constexpr DWORD DIJOFS_SLIDER(DWORD n)
{
    return 24 + 4 * n;
}
constexpr DWORD DIJOFS_POV(DWORD n)
{
    return 32 + 4 * n;
}
constexpr DWORD DIJOFS_BUTTON(DWORD n)
{
    return 48 + n;
}

// ---- data format ------------------------------------------------------------------
inline constexpr DWORD DIDF_ABSAXIS = 0x00000001;

struct DIOBJECTDATAFORMAT;
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;
    DWORD dwNumObjs;
    const DIOBJECTDATAFORMAT* rgodf;
};
// The extended joystick format (DIJOYSTATE2), the only one devices take.
extern const DIDATAFORMAT c_dfDIJoystick2;

// ---- cooperative level ---------------------------------------------------------------
inline constexpr DWORD DISCL_EXCLUSIVE = 0x00000001;
inline constexpr DWORD DISCL_NONEXCLUSIVE = 0x00000002;
inline constexpr DWORD DISCL_FOREGROUND = 0x00000004;
inline constexpr DWORD DISCL_BACKGROUND = 0x00000008;

// ---- properties -----------------------------------------------------------------------
using DIPROPID = DWORD;
inline constexpr DIPROPID DIPROP_RANGE = 4;
inline constexpr DIPROPID DIPROP_AUTOCENTER = 9;

inline constexpr DWORD DIPH_DEVICE = 0;
inline constexpr DWORD DIPH_BYOFFSET = 1;
inline constexpr DWORD DIPH_BYID = 2;

inline constexpr DWORD DIPROPAUTOCENTER_OFF = 0;
inline constexpr DWORD DIPROPAUTOCENTER_ON = 1;

struct DIPROPHEADER {
    DWORD dwSize; // size of the whole property record
    DWORD dwHeaderSize; // sizeof(DIPROPHEADER)
    DWORD dwObj; // offset or id by dwHow; 0 for the device
    DWORD dwHow; // DIPH_
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};
struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};

// ---- effects ---------------------------------------------------------------------------
inline constexpr DWORD DI_SECONDS = 1000000;
inline constexpr DWORD DI_FFNOMINALMAX = 10000;
inline constexpr DWORD DI_INFINITE = 0xFFFFFFFF;
inline constexpr DWORD DIEB_NOTRIGGER = 0xFFFFFFFF;

inline constexpr DWORD DIEFF_OBJECTIDS = 0x00000001;
inline constexpr DWORD DIEFF_OBJECTOFFSETS = 0x00000002;
inline constexpr DWORD DIEFF_CARTESIAN = 0x00000010;
inline constexpr DWORD DIEFF_POLAR = 0x00000020;
inline constexpr DWORD DIEFF_SPHERICAL = 0x00000040;

inline constexpr DWORD DIEP_DURATION = 0x00000001;
inline constexpr DWORD DIEP_SAMPLEPERIOD = 0x00000002;
inline constexpr DWORD DIEP_GAIN = 0x00000004;
inline constexpr DWORD DIEP_TRIGGERBUTTON = 0x00000008;
inline constexpr DWORD DIEP_TRIGGERREPEATINTERVAL = 0x00000010;
inline constexpr DWORD DIEP_AXES = 0x00000020;
inline constexpr DWORD DIEP_DIRECTION = 0x00000040;
inline constexpr DWORD DIEP_ENVELOPE = 0x00000080;
inline constexpr DWORD DIEP_TYPESPECIFICPARAMS = 0x00000100;
inline constexpr DWORD DIEP_STARTDELAY = 0x00000200;
inline constexpr DWORD DIEP_START = 0x20000000;
inline constexpr DWORD DIEP_NORESTART = 0x40000000;
inline constexpr DWORD DIEP_NODOWNLOAD = 0x80000000;

inline constexpr DWORD DIES_SOLO = 0x00000001;
inline constexpr DWORD DIES_NODOWNLOAD = 0x80000000;

struct DICONSTANTFORCE {
    LONG lMagnitude; // -10000..10000 nominal
};

struct DIENVELOPE;

// A constant-force effect on a rumble pad. The force is the vector of length lMagnitude
// along the Cartesian direction (one axis: lMagnitude along that axis), scaled by
// dwGain / 10000. Each actuator's share drives one SDL motor: the X axis the
// low-frequency (strong) motor, the Y axis the high-frequency (weak) one, with
// 10000 force units = full strength 65535; a share beyond the nominal maximum
// saturates its motor, the sign (a push or a pull) does not matter to a motor. Start
// rumbles for dwDuration x iterations (microseconds; DI_INFINITE for as long as SDL
// allows), Stop and Release end it. Envelopes, trigger buttons, start delays and
// polar or spherical directions are not supported.
struct DIEFFECT {
    DWORD dwSize;
    DWORD dwFlags; // DIEFF_CARTESIAN with DIEFF_OBJECTOFFSETS or DIEFF_OBJECTIDS
    DWORD dwDuration;
    DWORD dwSamplePeriod;
    DWORD dwGain;
    DWORD dwTriggerButton; // DIEB_NOTRIGGER
    DWORD dwTriggerRepeatInterval;
    DWORD cAxes;
    DWORD* rgdwAxes;
    LONG* rglDirection;
    DIENVELOPE* lpEnvelope; // null
    DWORD cbTypeSpecificParams;
    void* lpvTypeSpecificParams;
    DWORD dwStartDelay; // 0
};

// ---- interfaces ----------------------------------------------------------------------
class IDirectInputEffect {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) = 0;
    virtual HRESULT Start(DWORD iterations, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;

protected:
    ~IDirectInputEffect() = default;
};

class IDirectInputDevice8 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT EnumObjects(DIENUMDEVICEOBJECTSCALLBACKA callback, void* context, DWORD flags) = 0;
    virtual HRESULT SetProperty(DIPROPID property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT CreateEffect(const GUID& effectType, const DIEFFECT* effect, IDirectInputEffect** out,
                                 void* outer) = 0;
    virtual HRESULT Poll() = 0;

protected:
    ~IDirectInputDevice8() = default;
};

class IDirectInput8 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8** out, void* outer) = 0;
    virtual HRESULT EnumDevices(DWORD deviceClass, DIENUMDEVICESCALLBACKA callback, void* context, DWORD flags) = 0;

protected:
    ~IDirectInput8() = default;
};

// Starts SDL's joystick subsystem for the interface's lifetime. version must be
// DIRECTINPUT_VERSION and interfaceId IID_IDirectInput8A; *out receives an IDirectInput8*.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, const IID& interfaceId, void** out, void* outer);

// ---- test machinery ----------------------------------------------------------------------
// Replaces the focus test of foreground devices (null restores GetForegroundWindow).
using DInputFocusProbe = BOOL (*)(HWND window);
void DInput_SetFocusProbe(DInputFocusProbe probe);
