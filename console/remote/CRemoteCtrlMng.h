#pragma once

#include "BIT_MASK.h"
#include "DISP_STYLE_INFO.h"
#include "ENCODER_INFO.h"
#include "FADER_ADDR_INFO.h"
#include "FADER_INFO.h"
#include "KEY_INFO.h"
#include "KEY_ON_JUMP_INFO.h"
#include "KNOB_COMB_INFO.h"
#include "LCD_ADDR_LIST.h"
#include "PARAM_SELECT_CATEGORY_DATA.h"
#include "PART_INFO.h"
#include "RouteBytes.h"
#include "TOP_WINDOW_TREE.h"
#include "WINDOW_INFO.h"
#include "WIND_FORM_INFO.h"

#include <CStrArray.h>

#include <QByteArray>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CIniFileJob;
class CPrmCtrl;
struct PRMINFO;
class CVoiceBanks;
class QTimerEvent;
class QWidget;

// One parameter as the control-surface manager and the memory map pass it to each other: a
// change the map reports, or a field of the surface read or changed through the manager.
struct _RCPARAM_INFO {
    int16_t midiType = 0;
    const uint8_t* address = nullptr; // the three address bytes
    uint16_t specialFunction = 0;     // 0 for a plain parameter
    uint16_t specialArgument = 0;
    int32_t value = 0;                // a step, a new value or the value read, in data form
    int32_t fromSurface = 0;          // 0 from every producer
    int32_t reserved = 0;             // 0 from every producer
    int32_t shown = 0;                // 1 when the value may be displayed
};

// Shows a definition error: a warning box with `caption` and `text` and one button, posted so
// that no caller ever waits on it. Without an application object nothing is shown. The answer
// (the button) is always 0.
int MessageBox(QWidget* parent, QString caption, QString text);

// The surface's developer trace; compiled to nothing.
inline void RCTRACE(const char*, ...) {}

// Manager of the ZK9 control surface on the second MIDI port pair: turns what the surface sends
// into parameter changes of the multi map and shows the map's state on the keys, faders and LCD.
//
// It is reached from the surface's MIDI thread, from parameter writers and from the GUI thread
// (its timer); one recursive mutex, held by every entry point for its whole run, serialises them.
// The manager lives on the GUI thread whatever thread built its map, and its timer ticks there on
// an object of its own, which the GUI thread stops and deletes even when the map goes on another
// thread (a host may give the memory API's last reference back on its own). A manager whose
// definition could not be read stays inert: it sends nothing, ignores the surface and its timer,
// and changes nothing.
class CRemoteCtrlMng : public QObject {
    Q_OBJECT

public:
    CRemoteCtrlMng();
    ~CRemoteCtrlMng() override;

    CRemoteCtrlMng(const CRemoteCtrlMng&) = delete;
    CRemoteCtrlMng& operator=(const CRemoteCtrlMng&) = delete;

    // Binds the manager to the multi map, reads the surface definition of `folder`, sets up the
    // surface state, brings the surface into its working state and starts the 100 ms timer. Run
    // again (a settings reset), it starts over from the definition as the folder holds it now.
    void InitSet(CPrmCtrl* map, unsigned long deviceType, QString folder);

    // ---- Entry points of the memory image and the memory map ----
    int SetReceiveMsg(unsigned char status, unsigned char data1, unsigned char data2, bool all,
                      unsigned char** changed);
    int ChangeParam(_RCPARAM_INFO* info);
    void SetSoloStatus(int part, bool solo);
    void SetMuteStatus(int part, bool mute);
    // 15 brings the whole surface in line with the map; any other value picks single actions by
    // bit. Nothing happens while the remote is off.
    void Refresh(unsigned long flags);

    // ---- Surface state read back from the map ----
    // The full restore when the remote is switched on.
    void ResetAllStatus();
    // Mute mode on bank 0 with strip 0 selected; every part's solo and mute as the map holds them.
    void ResetPartLedStatus();
    // Every fader position and the master's from their parameters (0 when one cannot be read);
    // nothing is sent.
    void ResetFaderValue();

    // ---- Writes to the surface port ----
    // All go through port 1 of the map, fetched and written under the manager's lock, so that a
    // disconnection (which clears the slot under the same lock) never meets a write in flight.
    void SendChMessage(uint8_t status, uint8_t data1, uint8_t data2);
    void SendLongMessage(const char* bytes, int length);
    // Note-on for the key's LED; records the value. Keys outside the key table do nothing.
    void SendLedMsg(int key, uint8_t value);
    // The first key with note number `note` records `value` as its last key value (LED value);
    // its index, or -1 when no key has that note.
    int SetKeyStatus(uint8_t note, uint8_t value);
    int SetLedStatus(uint8_t note, uint8_t value);

    // ---- Timer side ----
    // Adds `flags` to the pending refresh and restarts the countdown: `ms` (the display time
    // when negative) in 100 ms ticks, at least one.
    void StartRefreshTimer(unsigned long flags, int ms);
    // The id of the timer whose ticks count; 0 while none runs.
    int TimerId() const;
    unsigned long PendingRefreshFlags() const;
    int RefreshCountdown() const;

    // ---- State ----
    CPrmCtrl* GetPrmCtrl() const { return m_pPrmCtrl; }
    // The lock every entry point holds; the map stores the surface port under it.
    QRecursiveMutex& Mutex() const { return m_lock; }
    int SurfaceReady() const;
    int RemoteOn() const;
    int PlugInMode() const;
    // A copy of the part table, under the lock.
    std::vector<PART_INFO> Parts() const;
    int MasterFader() const;

    // ---- Keys and LEDs ----
    // Every recorded LED again, except the mode keys'.
    void AllLedRestore();
    // The nine select LEDs dark.
    void SelLedOff();
    // Lights the select LED of the selected channel when it is shown; darkens all nine otherwise.
    void RenewalSelLed();
    // The status LEDs of the current bank (solo or mute values) and the master status LED.
    void RenewalStatusLed();
    // The key-on jumps of a pressed key (key index), then the window request.
    void KeyOnAndDisplay(int key);

    // ---- The definition as read ----
    // Read these while nothing else drives the manager (the tables change only in InitSet).
    const QString& DefinitionFile() const { return m_definitionFile; }
    const CStrArray& InitMessages() const { return m_initMessages; }
    const std::vector<KEY_INFO>& KeyTable() const { return m_keys; }
    const std::vector<FADER_INFO>& FaderTable() const { return m_faders; }
    const std::vector<ENCODER_INFO>& EncoderTable() const { return m_encoders; }
    int BankGroups() const { return m_bankGroups; }
    const std::vector<LCD_ADDR_LIST>& LcdCells() const { return m_lcdCells; }
    const std::vector<WIND_FORM_INFO>& WindowFormats() const { return m_windowFormats; }
    const QByteArray& MasterFaderAddress() const { return m_masterFaderAddress; }
    int16_t MasterFaderMidiType() const { return m_masterMidiType; }
    const std::vector<WINDOW_INFO>& WindowList() const { return m_windows; }
    const std::vector<TOP_WINDOW_TREE>& WindowTree() const { return m_windowTree; }
    const std::vector<FADER_ADDR_INFO>& FaderAddresses() const { return m_faderAddresses; }
    int16_t FaderMidiType() const { return m_faderMidiType; }
    int DisplayTime() const { return m_displayTime; }
    const std::vector<KEY_ON_JUMP_INFO>& KeyOnJumps() const { return m_keyOnJumps; }
    const std::vector<KNOB_COMB_INFO>& KnobCombinations() const { return m_knobCombinations; }
    uint8_t FillType() const { return m_fillType; }
    char FillChar() const { return m_fillChar; }
    const QByteArray& FillText() const { return m_fillText; }
    const RouteBytes& InitialRoute() const { return m_initialRoute; }
    const std::vector<std::unique_ptr<DISP_STYLE_INFO>>& DispStyles() const { return m_dispStyles; }
    const std::vector<BIT_MASK>& BitMasks() const { return m_bitMasks; }
    // Category list `type` - 1 of the category file (types 1 to 9; the tenth list stays empty).
    const std::vector<PARAM_SELECT_CATEGORY_DATA>& Categories(int list) const { return m_categories.at(size_t(list)); }

    // The memory image's voice-bank table, not owned.
    void SetVoiceBanks(CVoiceBanks* banks);
    CVoiceBanks* VoiceBanks() const;

    // ---- LCD messages ----
    // Room for any message the builders answer: a cell run of a whole row with its blank.
    static constexpr int kLcdMessageMax = 64;
    static constexpr int kLcdRowLength = 55;
    // A whole row (63 bytes) after `length` characters went into the shadow at the cell's offset,
    // the row blanked first when `clear`; a cell index equal to the cell count writes at 0.
    int MakeLcdMsg(uint8_t* out, int cell, bool upper, bool clear, const uint8_t* text, int length);
    // A run of `length` characters at the cell (8 + length bytes, 9 + length past cell 0).
    int MakeLcdMsg(uint8_t* out, int cell, bool upper, const uint8_t* text, int length);
    // A value text in a field of `width` cells, spilling over into neighbouring cells when it is
    // longer and moving left when it would run past the row end; as the cell-run form.
    int MakeLcdMsg(uint8_t* out, int cell, bool upper, QString text, int width);
    int GetLcdAddrOffset(int cell, bool upper, int length) const;
    int GetLcdOverField(int cell, bool upper) const;
    // Over-field counts only grow until they are cleared.
    void SetLcdOverField(int cell, bool upper, int cells);

    // ---- LCD pages ----
    // Draws both rows of a window; 1 when they were sent.
    int MakeLcdString(int window);
    // Rewrites the value row of the current window; 1 when it was sent.
    int RefreshLcdValue();
    void ClearDispFaderFlg();

    // ---- The window tree ----
    // Levels of the current route, -1 without an end mark.
    int GetCurrentTreeSize() const;
    // Entries at the level after `route`, or -1.
    int GetCategorySize(const RouteBytes& route) const;
    // Display-shift number of the node at the end of `route`, or -1.
    int GetDispShiftNumber(const RouteBytes& route) const;
    // Pages right (+1) or left (-1) within the route, then enters and draws the window; -1 when
    // the route names none.
    int ChangeLcdPage(int direction);
    // Moves to the top-level tree of the selected channel and the selected-channel mode.
    void ChangeLcdPage();
    // The lines sent when the display leaves a window; 0 for a window outside the list.
    int SendMsgAfterChange(int window);
    void TreeRouteRestore();
    // One definition message line: the byte count, a comma, the bytes as hexadecimal pairs.
    void SendMsg(QString line);

    // ---- Parameter bridge (CRemoteCtrlMngParam.cpp) ----
    // What the surface shows and changes, read from and written to the multi map. A field's
    // special function, when it has one, decides instead of the plain parameter. Every operation
    // answers 0 (the info's shown flag left as it was) when there is no map, the address names no
    // parameter or its bytes cannot be read; texts are cut to 6 characters unless `longText`.

    // `which` 2: the default value (the text left alone); otherwise the current value and text.
    int GetParam(_RCPARAM_INFO* info, QString& text, unsigned long longText, unsigned long which);
    int GetParamName(_RCPARAM_INFO* info, QString& text, unsigned long unused);
    int GetParamRange(_RCPARAM_INFO* info, long& min, long& max);
    // `kind` 0 by the step in the info's value (clamped to the range), 1 to the info's value, 2
    // to the default. Stores the value with its message to the instrument, not reported back to
    // ChangeParam, and requests the document's redraw; the value read back afterwards.
    int ChangeDocumentParam(_RCPARAM_INFO* info, QString& text, unsigned long longText, unsigned long kind);
    // The special function's read or change of a field whose stored bytes are `bytes`; 0 when the
    // field has none or it leaves the field to the plain parameter.
    int CheckGetParam(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                      const PRMINFO& prminfo);
    int CheckChangeParam(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                         const PRMINFO& prminfo, unsigned long kind);
    // `length` bytes as one big-endian number (its low 32 bits); the way back fills the `length`
    // bytes, bytes above the 32 bits 0. Only the `length` bytes are ever touched.
    static int GetCnvData(int length, const uint8_t* bytes);
    static void ConvDwordToData(int length, unsigned long value, uint8_t* bytes);
    // The address the surface changed last; null until a change or after InitSet.
    const uint8_t* LastChangedAddress() const;

    // ---- Special functions (each under the lock, as every entry point) ----
    int GetSelectParam(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                       const PRMINFO& prminfo);
    int CheckSelectParam(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                         const PRMINFO& prminfo, unsigned long kind);
    int GetPirelVornInsertion(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                              const PRMINFO& prminfo);
    int CheckPirelVornInsertion(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                                const PRMINFO& prminfo, unsigned long kind);
    int GetPirelYqInsertion(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                            const PRMINFO& prminfo);
    int CheckPirelYqInsertion(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                              const PRMINFO& prminfo, unsigned long kind);
    int GetPirelVornVoiceNum(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                             const PRMINFO& prminfo);
    int CheckPirelVornVoiceNum(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                               const PRMINFO& prminfo, unsigned long kind);
    int GetPirelVornBank(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                         const PRMINFO& prminfo);
    int CheckPirelVornBank(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                           const PRMINFO& prminfo, unsigned long kind);
    int CheckPirelVornSustain(_RCPARAM_INFO* info);
    // Stores `bytes` (stored form, the target's size) at the field's voice-select address
    // `repeat` (0 bank MSB, 1 bank LSB, 2 program); `trigger` runs the map's trigger-address
    // rules after a stored program. 1 when stored.
    int SetParamData(_RCPARAM_INFO* info, int repeat, uint8_t* bytes, const PRMINFO& prminfo, bool trigger);
    // Stores the data-form `bytes` of the field's parameter; 1 when stored.
    int SetMultiParamData(_RCPARAM_INFO* info, uint8_t* bytes, const PRMINFO& prminfo);

signals:
    void openGuiWindow(int display, int route, int previous);

public slots:
    void OnTimer();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    friend struct RemoteCtrlMngProbe;
    friend struct RemoteCtrlMngPageProbe;
    friend struct RemoteCtrlMngKeysProbe;

    // ---- The definition ----
    // Finds the folder's definition file of the device and runs every reader on it; 1 when all
    // of them succeeded. Each error is shown in a box of its own when it is found.
    int MakeList(QString folder);
    int CheckTempFileSupport(QString file, QString device);
    int ReadInitMsg(QString file);
    int ReadKeyID(QString file);
    int ReadFaderID(QString file);
    int ReadEncoderID(QString file);
    int ReadBankGroupList(QString file);
    int ReadLcdAddrList(QString file);
    int ReadWindowFormatList(QString file);
    int ReadFaderMasterAddr(QString file);
    int ReadWindowList(QString file);
    int ReadWindowTreeList(QString file);
    // 1 the section is a branch (`list` filled), 0 it is a window (`window` set), -1 failure.
    int ReadNextTree(QString file, QString section, std::vector<windowTreeStruct>& list, int& window);
    int ReadFaderAddrList(QString file);
    int ReadDisplayTime(QString file);
    int ReadKeyOnJumpList(QString file);
    int ReadKnobCombList(QString file);
    int ReadInvalidChar(QString file);
    int ReadInitDispWindowTree(QString file);
    int ReadDispStyleList(QString file);
    int ReadDispStyleSubList(QString file, DISP_STYLE_INFO* style);
    int ReadBitMaskPatternList(QString file);
    void ReadParamSelectInfo(QString file);

    // ---- Window forms ----
    int ReadFormSection(QString file);
    int ReadPartMixerForm(QString file, WINDOW_INFO* window);
    int ReadMultiEditForm(QString file, WINDOW_INFO* window);
    int ReadConstLine(char* line, CONST_STR_INFO* out);
    int ReadVariaLine(char* line, VARIA_STR_INFO* out);
    int ReadParamLine(char* line, PARAM_STR_INFO* out);

    // `section` with the names of the branches above it in `path`, so that a section naming
    // itself or an ancestor fails instead of recursing; `shift` is its "DispShiftNum".
    int ReadTreeSection(const QString& file, const QString& section, std::vector<windowTreeStruct>& list,
                        int& window, int& shift, QStringList& path);
    // A form's "MidiFormat" and its two message lists (steps shared by both form types).
    int ReadFormHead(CIniFileJob& job, const QString& window, int16_t& midiType, CStrArray& sendMsg1,
                     CStrArray& sendMsg2);
    int ReadDispMode(CIniFileJob& job, const QString& window, const char* sub, int16_t midiType,
                     std::vector<CONST_STR_INFO>& constants, std::vector<VARIA_STR_INFO>& variables);
    // Frees what the tables point to, in the order the definition built it.
    void ReleaseTables();
    void DeleteWindowList();

    // ---- Surface state ----
    void SendInitMsg();
    void RenewalAllFader();
    // The value of a fader's parameter, 0 when it cannot be read.
    int ReadFaderParam(int16_t midiType, const QByteArray& address);
    // The SendMsg1 lines of the window the current route names.
    void SendCurrentWindowMsg();
    // After the surface was drawn as a whole: no temporary LCD content is left, the surface is ready.
    void SurfaceShown();
    void RedrawLcdPage();
    void ClearLcdOverField();
    int GetWindowNumber(const RouteBytes& route) const;
    int SendMsgBeforeChange(int window);

    // ---- LCD rendering ----
    // The cell's offset in its row, or -1 for a cell outside the table.
    int LcdCellOffset(int cell, bool upper) const;
    int LcdRowEnd(bool upper) const;
    bool SendLcdRow(bool upper, const QByteArray& image);
    void MakeConstUpperLcdString(QByteArray& row, const CONST_STR_INFO& field);
    void MakeVariaLowerLcdString(QByteArray& row, const VARIA_STR_INFO& field);
    void MakeParamConstLcdString(QByteArray& row, const FORM_MULTI_EDIT& form);
    void MakeParamNameLcdString(QByteArray& row, const PARAM_STR_INFO& field);
    void MakeParamValueLcdString(QByteArray& row, const PARAM_STR_INFO& field);
    // The field's value text as shown (mask and style applied), or false when it is not shown.
    bool LcdFieldValue(const PARAM_STR_INFO& field, bool longText, QByteArray& text);
    bool LcdFieldName(const PARAM_STR_INFO& field, QByteArray& text);
    // `chars` characters of the fill for a field whose parameter is not shown.
    QByteArray LcdFill(int chars) const;
    // Blanks a field at its cell (upper or lower row offsets) and writes its fixed text (when
    // `fixedText` allows one), the text `read` gives, or the fill.
    void PutLcdField(QByteArray& row, const PARAM_STR_INFO& field, bool upperOffsets, bool fixedText,
                     const std::function<bool(QByteArray&)>& read);

    // ---- Surface input ----
    // The remote on and off switching; sees every message, whether the remote is on or not.
    void GMEModeManagement(uint8_t status, uint8_t data1, uint8_t data2);
    void KeyCmdCtrl(uint8_t note, uint8_t value);
    // A press of the key (key index), dispatched by its role; ends in its jumps.
    void KeyOnCtrl(int key);
    void StatusKeyOnCtrl(int strip);
    void StatusMasterKeyOnCtrl();
    void SoloKeyOnCtrl();
    void DispModeKeyOnCtrl();
    void SelectedChKeyOnCtrl();
    // Strip and master select: the key's LED alone lit, the channel's tree shown.
    void SelectKeyOnCtrl(int key);
    void ChangeBank(int bank);
    // Solo or mute value of the part as the status keys show it (solo mode: solo).
    uint8_t& PartStatus(PART_INFO& part) const;
    void FaderCmdCtrl(uint8_t channel, uint8_t lsb, uint8_t msb);
    void EncoderCmdCtrl(uint8_t controller, uint8_t value);
    // ---- Faders (CRemoteCtrlMngFaders.cpp) ----
    // Sets the parameter fader `index` drives (8 x BankGroup: the master) to the position's value.
    void ChangeFaderParam(int index, int pos);
    void RenewalFader(int part);
    // The FADER page, and one fader's value cell.
    void DisplayFaderValue();
    void DisplayFaderValue(int part);
    void SendFaderPosition(int channel, int pos);
    // Moves the motor fader a change elsewhere drives; true when the address is a fader's.
    bool FaderRemoteCtrl(const _RCPARAM_INFO* info);
    // Shows a change elsewhere in the current window; true when the window took it.
    bool EncoderRemoteCtrl(const _RCPARAM_INFO* info);
    // ---- Encoders and push keys (CRemoteCtrlMngEncoders.cpp) ----
    void AddEncValue(int encoder, bool clockwise, int step);
    void ClearEncValue();
    void EncoderKnobCtrl(uint8_t id, bool clockwise, uint8_t amount);
    // Position of the first knob combination with the encoder id (or push key), or -1.
    int SearchKnobCombNumber(int id, bool pushKey) const;
    void KnobKeyOnCtrl(int key);
    // The first field of the current window that the knob edits (only toggle fields when asked).
    const PARAM_STR_INFO* KnobField(int window, int knob, bool toggleOnly) const;
    void ChangeValueAndSendMsg(const PARAM_STR_INFO& field, int step);
    void GetInitValueAndSendMsg(const PARAM_STR_INFO& field);
    void ReverseValueAndSendMsg(const PARAM_STR_INFO& field);
    void SendValueMsg(const PARAM_STR_INFO& field);
    // The value cell of a field after a step: its text, or the fill when it is not shown.
    void DispEncoderValue(const PARAM_STR_INFO& field, const _RCPARAM_INFO& info, const QString& text);
    // The mask's word for a field, or 0 when it has none.
    int FieldMask(const PARAM_STR_INFO& field) const;
    // The text a field shows for `value`: the mask makes it 0 or 1, the style may rename it.
    QByteArray StyledFieldText(const PARAM_STR_INFO& field, int value, QByteArray text) const;
    // The field's parameter as the bridge takes it; false when its address names none.
    static bool FieldParam(const PARAM_STR_INFO& field, _RCPARAM_INFO& info);
    // Applies what the surface changed; the result is what SetReceiveMsg answers.
    int UpdateRemoteParam();

    // ---- Window tree ----
    // The top-level tree the route's first index names, or null.
    const TOP_WINDOW_TREE* RouteTop(const RouteBytes& route) const;
    // Enters the window of the current route: its SendMsg1 lines, its page, the window request
    // and cleared LCD state; the window, or -1 when the route names none.
    int EnterCurrentWindow(int previous);

    // The first key with `note` takes `value` into `field`; its index or -1.
    int RecordKeyValue(uint8_t note, uint8_t value, uint8_t KEY_INFO::*field);

    // ---- Timer ----
    // Starts the 100 ms timer on the manager's own thread (none without a definition) and stops
    // the one before it.
    void StartTickTimer();
    void RestartTickTimer();
    // Makes the ticker on the manager's thread.
    void CreateTicker();
    // Cuts the ticker off (waiting for a tick in progress) and leaves its deletion, which stops
    // the timer, to the ticker's own thread.
    void DisposeTicker();
    // Holds the timer and hands its ticks on while the manager lives.
    class Ticker;
    Ticker* m_pTicker = nullptr;

    // The bank MSB, bank LSB and program of the part a voice field names, in stored form.
    struct VoiceSelect {
        int32_t msb = 0;
        int32_t lsb = 0;
        int32_t program = 0;
    };
    // Reads the part's voice select; the bank MSB from `bytes`. False when one cannot be read.
    bool ReadVoiceSelect(const _RCPARAM_INFO* info, const uint8_t* bytes, const PRMINFO& prminfo,
                         VoiceSelect& voice) const;
    // Writes the voice select (the program with the trigger rules) and queues the three addresses.
    void WriteVoiceSelect(_RCPARAM_INFO* info, const VoiceSelect& voice);
    // The insertion switch of part `argument` set by `kind`, then read.
    int ChangeInsertion(_RCPARAM_INFO* info, QString& text, unsigned long kind);
    int ReadInsertion(_RCPARAM_INFO* info, QString& text);
    // The category list of a select-type field; null when it has none.
    const std::vector<PARAM_SELECT_CATEGORY_DATA>* SelectCategories(const _RCPARAM_INFO* info) const;

    // Whether the surface may be driven at all: a definition was read.
    bool Working() const { return m_definitionRead; }

    CPrmCtrl* m_pPrmCtrl = nullptr;
    unsigned long m_deviceType = 0;
    QString m_folder;
    int m_surfaceReady = 0;
    int m_plugInMode = 0;
    int m_remoteOn = 0;
    QString m_definitionFile;
    CStrArray m_initMessages;
    std::vector<KEY_INFO> m_keys;
    std::vector<FADER_INFO> m_faders;
    std::vector<ENCODER_INFO> m_encoders;
    std::vector<WINDOW_INFO> m_windows;
    std::vector<WIND_FORM_INFO> m_windowFormats;
    std::vector<LCD_ADDR_LIST> m_lcdCells;
    std::vector<FADER_ADDR_INFO> m_faderAddresses;
    QByteArray m_masterFaderAddress; // null until read
    int16_t m_faderMidiType = 0;
    int16_t m_masterMidiType = 0;
    std::vector<TOP_WINDOW_TREE> m_windowTree;
    int m_bankGroups = 1;
    int m_bank = 0;
    int m_previousBank = 0;
    int m_selectedChannel = 0;
    int m_soloMode = 0;
    std::vector<PART_INFO> m_parts;
    uint8_t m_masterSoloLed = 127;
    uint8_t m_masterMuteLed = 127;
    int m_masterFader = 508;
    int m_masterMoved = 0;
    std::array<std::array<char, 55>, 2> m_lcd{};
    int m_displayTime = 0;
    RouteBytes m_initialRoute{};
    RouteBytes m_cCurrentTreeRoute{};
    int m_displayMode = 0;
    std::vector<KEY_ON_JUMP_INFO> m_keyOnJumps;
    std::vector<KNOB_COMB_INFO> m_knobCombinations;
    int m_faderDisplay = 0;
    uint8_t m_fillType = 0;
    char m_fillChar = ' ';
    QByteArray m_fillText; // up to 57 characters
    std::vector<std::unique_ptr<DISP_STYLE_INFO>> m_dispStyles;
    std::vector<BIT_MASK> m_bitMasks;
    const uint8_t* m_lastChanged = nullptr;
    int m_modifierAllArmed = 0;
    int m_fadersResend = 0;
    std::array<uint8_t, 8> m_pushCounters{};
    std::array<std::vector<PARAM_SELECT_CATEGORY_DATA>, 10> m_categories;
    unsigned long m_pendingRefresh = 0;
    CVoiceBanks* m_voiceBanks = nullptr;
    int m_timerId = 0;
    int m_refreshCountdown = -1;
    mutable QRecursiveMutex m_lock;

    bool m_definitionRead = false;
    // Changes the map reported through ChangeParam; the surface's own writes never count here.
    int m_reportedChanges = 0;
};
