#include <CPlugInBoardBlk.h>
#include <CPrmCtrl.h>
#include <CVceMem.h>
#include <CVoiceBanks.h>

#include "MapFixture.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace {

// The voice and the plug-in board pages name their parameters by these tables: table name,
// address high byte, middle byte (-1: the element or drum key), members. A member's low byte
// follows the one before it unless "=" and two hexadecimal digits give it.
struct VoiceTable {
    const char* name;
    int high;
    int mid;
    const char* members;
};

const VoiceTable kVoiceTables[] = {
    {"kNormalCommonExtra", 0x40, 0x70,
     "kNrmComVoiceName1=00 kNrmComVoiceName2 kNrmComVoiceName3 kNrmComVoiceName4 "
     "kNrmComVoiceName5 kNrmComVoiceName6 kNrmComVoiceName7 kNrmComVoiceName8 "
     "kNrmComVoiceName9 kNrmComVoiceName10 kNrmComVoiceMainCategory=0C "
     "kNrmComVoiceSubCategory kNrmComARPType=14 kNrmComARPSw=16 kNrmComARPHold "
     "kNrmComARPUnitMulti kNrmComARPNoteLimitLow kNrmComARPNoteLimitHigh "
     "kNrmComARPVeloLimitLow kNrmComARPVeloLimitHigh kNrmComARPKeyMode kNrmComARPVelMode "
     "kNrmComARPChangeTiming kNrmComARPQauntVal kNrmComARPQuantStrength kNrmComARPVelRate "
     "kNrmComARPGTRate=24 kNrmComARPSwing=26 kNrmComARPTempo=28 kNrmComARPSF1=2A "
     "kNrmComARPSF2=2C kNrmComARPSF3=2E kNrmComARPSF4=30 kNrmComARPSF5=32 kNrmComPan=35 "
     "kNrmComQEDDecayTime=37 kNrmComQEDSustainLevel kNrmComQEDFEGAtkTime "
     "kNrmComQEDFEGDecayTime kNrmComQEDFEGReleaseTime kNrmComQEDFEGDepth=3D kNrmComKnobA "
     "kNrmComKnobB kNrmComEQLowGain=41 kNrmComEQLowMidGain kNrmComEQHighMidGain "
     "kNrmComEQHighGain kNrmComAssign1 kNrmComAssign2 kNrmComCutoffFreq kNrmComResonance "
     "kNrmComAttackTime kNrmComReleaseTime"},
    {"kNormalCommon", 0x40, 0x00,
     "kNrmComVolume=01 kNrmComKeyOnAssign kNrmComQEDMonoPoly kNrmComMicroTuningScale "
     "kNrmComQEDPitchBendUpper kNrmComQEDPitchBendLower kNrmComQEDPortamentoMode "
     "kNrmComQEDPortamentoSw kNrmComQEDPortamentoTime kNrmComPortamentoMode "
     "kNrmComReverbSend kNrmComChorusSend kNrmComMicroTuningRoot=0F kNrmComLegatoSlope "
     "kNrmComInsertionConnectType=40"},
    {"kNormalCommonReverb", 0x40, 0x01,
     "kNrmRevType=00 kNrmRevParam1=02 kNrmRevParam2=04 kNrmRevParam3=06 kNrmRevParam4=08 "
     "kNrmRevParam5=0A kNrmRevParam6=0C kNrmRevParam7=0E kNrmRevParam8=10 kNrmRevParam9=12 "
     "kNrmRevParam10=14 kNrmRevParam11=16 kNrmRevParam12=18 kNrmRevParam13=1A "
     "kNrmRevParam14=1C kNrmRevParam15=1E kNrmRevParam16=20 kNrmRevReturn=22 kNrmRevPan"},
    {"kNormalCommonChorus", 0x40, 0x02,
     "kNrmChoType=00 kNrmChoParam1=02 kNrmChoParam2=04 kNrmChoParam3=06 kNrmChoParam4=08 "
     "kNrmChoParam5=0A kNrmChoParam6=0C kNrmChoParam7=0E kNrmChoParam8=10 kNrmChoParam9=12 "
     "kNrmChoParam10=14 kNrmChoParam11=16 kNrmChoParam12=18 kNrmChoParam13=1A "
     "kNrmChoParam14=1C kNrmChoParam15=1E kNrmChoParam16=20 kNrmChoReturn=22 kNrmChoPan "
     "kNrmChoChoToRev"},
    {"kNormalCommonInsA", 0x40, 0x03,
     "kNrmInsAType=00 kNrmInsAParam1=02 kNrmInsAParam2=04 kNrmInsAParam3=06 "
     "kNrmInsAParam4=08 kNrmInsAParam5=0A kNrmInsAParam6=0C kNrmInsAParam7=0E "
     "kNrmInsAParam8=10 kNrmInsAParam9=12 kNrmInsAParam10=14 kNrmInsAParam11=16 "
     "kNrmInsAParam12=18 kNrmInsAParam13=1A kNrmInsAParam14=1C kNrmInsAParam15=1E "
     "kNrmInsAParam16=20"},
    {"kNormalCommonInsB", 0x40, 0x04,
     "kNrmInsBType=00 kNrmInsBParam1=02 kNrmInsBParam2=04 kNrmInsBParam3=06 "
     "kNrmInsBParam4=08 kNrmInsBParam5=0A kNrmInsBParam6=0C kNrmInsBParam7=0E "
     "kNrmInsBParam8=10 kNrmInsBParam9=12 kNrmInsBParam10=14 kNrmInsBParam11=16 "
     "kNrmInsBParam12=18 kNrmInsBParam13=1A kNrmInsBParam14=1C kNrmInsBParam15=1E "
     "kNrmInsBParam16=20"},
    {"kNormalCommonController", 0x40, 0x05,
     "kNrmComCtrlSrc1=00 kNrmComCtrlDest1 kNrmComCtrlDepth1=03 kNrmComCtrlSrc2=05 "
     "kNrmComCtrlDest2 kNrmComCtrlDepth2=08 kNrmComCtrlSrc3=0A kNrmComCtrlDest3 "
     "kNrmComCtrlDepth3=0D kNrmComCtrlSrc4=0F kNrmComCtrlDest4 kNrmComCtrlDepth4=12 "
     "kNrmComCtrlSrc5=14 kNrmComCtrlDest5 kNrmComCtrlDepth5=17 kNrmComCtrlSrc6=19 "
     "kNrmComCtrlDest6 kNrmComCtrlDepth6=1C"},
    {"kNormalCommonLFO", 0x40, 0x06,
     "kNrmComLFOPhase=00 kNrmComLFOWave kNrmComLFOSpeed kNrmComLFOTempoSpeed "
     "kNrmComLFOTempoSync kNrmComLFODelayTime kNrmComLFOFadeInTime kNrmComLFOHoldTime "
     "kNrmComLFOFadeOutTime kNrmComLFOKeyOnReset kNrmComLFODest1 kNrmComLFODepth1 "
     "kNrmComLFODest2=0D kNrmComLFODepth2 kNrmComLFODest3=10 kNrmComLFODepth3 "
     "kNrmComUserWaveTotalStep=13 kNrmComUserWaveSlope kNrmComUserWaveStepValue1 "
     "kNrmComUserWaveStepValue2 kNrmComUserWaveStepValue3 kNrmComUserWaveStepValue4 "
     "kNrmComUserWaveStepValue5 kNrmComUserWaveStepValue6 kNrmComUserWaveStepValue7 "
     "kNrmComUserWaveStepValue8 kNrmComUserWaveStepValue9 kNrmComUserWaveStepValue10 "
     "kNrmComUserWaveStepValue11 kNrmComUserWaveStepValue12 kNrmComUserWaveStepValue13 "
     "kNrmComUserWaveStepValue14 kNrmComUserWaveStepValue15 kNrmComUserWaveStepValue16 "
     "kNrmComLFORandomSpeedDepth"},
    {"kNormalElement", 0x41, -1,
     "kNrmElmAssign=00 kNrmElmWaveNumber=03 kNrmElmPan=08 kNrmElmRandomPan "
     "kNrmElmAlternatePan kNrmElmScalingPan kNrmElmNoteLimitLow kNrmElmNoteLimitHigh "
     "kNrmElmVeloLimitLow kNrmElmVeloLimitHigh kNrmElmVeloCrossFade kNrmElmKeyOnDelay "
     "kNrmElmKeyOnDelayTempoSync kNrmElmInsEffSwitch=16 kNrmElmCtrlBoxSw=18 "
     "kNrmElmLFOBoxSw=1A kNrmElmKeyOnDelayTempo=1C"},
    {"kNormalElementAmplitude", 0x41, -1,
     "kNrmElmLevel=20 kNrmElmLevelVeloSens kNrmElmLevelSensVoloCurve "
     "kNrmElmAEGAttackTime=24 kNrmElmAEGDecay1Time kNrmElmAEGDecay2Time "
     "kNrmElmAEGReleaseTime kNrmElmAEGInitLevel kNrmElmAEGAttackLevel "
     "kNrmElmAEGDecay1Level kNrmElmAEGDecay2Level kNrmElmAEGTimeVeloSegment=2D "
     "kNrmElmAEGTimeVeloSens kNrmElmLevelKeyFollowSens kNrmElmLevelScalingBP1 "
     "kNrmElmLevelScalingBP2 kNrmElmLevelScalingBP3 kNrmElmLevelScalingBP4 "
     "kNrmElmLevelScalingOffset1 kNrmElmLevelScalingOffset2=36 "
     "kNrmElmLevelScalingOffset3=38 kNrmElmLevelScalingOffset4=3A "
     "kNrmElmAEGTimeKeyFollowSens=3C kNrmElmAEGTimeKeyFollowCenterNotes"},
    {"kNormalElementPitch", 0x42, -1,
     "kNrmElmCoarseTune=00 kNrmElmFineTune kNrmElmVeloPitchSens kNrmElmRandomPitchSens=04 "
     "kNrmElmPEGHoldTime kNrmElmPEGAttackTime kNrmElmPEGDecay1Time kNrmElmPEGDecay2Time "
     "kNrmElmPEGReleaseTime kNrmElmPEGHoldLevel kNrmElmPEGAttackLevel=0C "
     "kNrmElmPEGDecay1Level=0E kNrmElmPEGDecay2Level=10 kNrmElmPEGReleaseLevel=12 "
     "kNrmElmPEGDepth=14 kNrmElmPEGTimeVeloSegment kNrmElmPEGTimeVeloSens "
     "kNrmElmPEGLevelVeloSens kNrmElmPEGLevelSensVeloCurve kNrmElmPitchKeyFollowSens "
     "kNrmElmPitchKeyFollowCenterNote kNrmElmPEGTimeKeyFollowSens "
     "kNrmElmPEGTimeKeyFollowCenterNote kNrmElmPitchFineScalingSens"},
    {"kNormalElementFilter", 0x43, -1,
     "kNrmElmFilterType=00 kNrmElmFilterCutoffFreq kNrmElmFilterCutoffVeloSens=03 "
     "kNrmElmFilterResonance=05 kNrmElmFilterResoVeloSens kNrmElmHPFCutoffFreq "
     "kNrmElmDistance=0A kNrmElmFilterGain=0C kNrmElmFEGHoldTime=0E kNrmElmFEGAttackTime "
     "kNrmElmFEGDecay1Time kNrmElmFEGDecay2Time kNrmElmFEGReleaseTime kNrmElmFEGHoldLevel "
     "kNrmElmFEGAttackLevel=15 kNrmElmFEGDecay1Level=17 kNrmElmFEGDecay2Level=19 "
     "kNrmElmFEGReleaseLevel=1B kNrmElmFEGDepth=1D kNrmElmFEGTimeVeloSegment "
     "kNrmElmFEGTimeVeloSens kNrmElmFEGLevelVeloSens kNrmElmFEGLevelVeloCurve "
     "kNrmElmFilterCutoffKeyFollowSens kNrmElmFilterCutoffScalingBP1 "
     "kNrmElmFilterCutoffScalingBP2 kNrmElmFilterCutoffScalingBP3 "
     "kNrmElmFilterCutoffScalingBP4 kNrmElmFilterCutoffScalingOffset1 "
     "kNrmElmFilterCutoffScalingOffset2=29 kNrmElmFilterCutoffScalingOffset3=2B "
     "kNrmElmFilterCutoffScalingOffset4=2D kNrmElmHPFCutoffKeyFollowSens=2F "
     "kNrmElmFEGTimeKeyFollowSens kNrmElmFEGTimeKeyFollowCenterNote"},
    {"kNormalElementEQ", 0x44, -1,
     "kNrmElmEQType=00 kNrmElmEQResonance kNrmElmEQ1Freq kNrmElmEQ1Gain=04 kNrmElmEQ2Freq "
     "kNrmElmEQ2Gain=07"},
    {"kNormalElementLFO", 0x44, -1,
     "kNrmElmLFOWave=40 kNrmElmLFOKeyOnSync kNrmElmLFOKeyOnDelayTime kNrmElmLFOSpeed "
     "kNrmElmLFOAModDepth kNrmElmLFOPModDepth kNrmElmLFOFModDepth kNrmElmLFOFadeInTime "
     "kNrmElmLFOPhaseOffset=50 kNrmElmLFODepth1 kNrmElmLFODepth2 kNrmElmLFODepth3"},
    {"kDrumCommonExtra", 0x46, 0x70,
     "kDrmComVoiceName1=00 kDrmComVoiceName2 kDrmComVoiceName3 kDrmComVoiceName4 "
     "kDrmComVoiceName5 kDrmComVoiceName6 kDrmComVoiceName7 kDrmComVoiceName8 "
     "kDrmComVoiceName9 kDrmComVoiceName10 kDrmComVoiceMainCategory=0C "
     "kDrmComVoiceSubCategory kDrmComARPType=14 kDrmComARPSw=16 kDrmComARPHold "
     "kDrmComARPUnitMulti kDrmComARPNoteLimitLow kDrmComARPNoteLimitHigh "
     "kDrmComARPVeloLimitLow kDrmComARPVeloLimitHigh kDrmComARPKeyMode kDrmComARPVelMode "
     "kDrmComARPChangeTiming kDrmComARPQauntVal kDrmComARPQuantStrength kDrmComARPVelRate "
     "kDrmComARPGTRate=24 kDrmComARPSwing=26 kDrmComARPTempo=28 kDrmComARPSF1=2A "
     "kDrmComARPSF2=2C kDrmComARPSF3=2E kDrmComARPSF4=30 kDrmComARPSF5=32 kDrmComPan=35 "
     "kDrmComQEDDecayTime=37 kDrmComKnobA=3E kDrmComKnobB kDrmComEQLowGain=41 "
     "kDrmComEQLowMidGain kDrmComEQHighMidGain kDrmComEQHighGain kDrmComAssign1 "
     "kDrmComAssign2 kDrmComCutoffFreq kDrmComResonance kDrmComAttackTime"},
    {"kDrumCommon", 0x46, 0x00,
     "kDrmComVolume=00 kDrmComQEDPitchBendUpper=02 kDrmComQEDPitchBendLower "
     "kDrmComReverbSend kDrmComChorusSend kDrmComInsertionConnectType=40 "
     "kDrmComInsEffReverbSendLevel kDrmComInsEffChorusSendLevel"},
    {"kDrumCommonReverb", 0x46, 0x01,
     "kDrmRevType=00 kDrmRevParam1=02 kDrmRevParam2=04 kDrmRevParam3=06 kDrmRevParam4=08 "
     "kDrmRevParam5=0A kDrmRevParam6=0C kDrmRevParam7=0E kDrmRevParam8=10 kDrmRevParam9=12 "
     "kDrmRevParam10=14 kDrmRevParam11=16 kDrmRevParam12=18 kDrmRevParam13=1A "
     "kDrmRevParam14=1C kDrmRevParam15=1E kDrmRevParam16=20 kDrmRevReturn=22 kDrmRevPan"},
    {"kDrumCommonChorus", 0x46, 0x02,
     "kDrmChoType=00 kDrmChoParam1=02 kDrmChoParam2=04 kDrmChoParam3=06 kDrmChoParam4=08 "
     "kDrmChoParam5=0A kDrmChoParam6=0C kDrmChoParam7=0E kDrmChoParam8=10 kDrmChoParam9=12 "
     "kDrmChoParam10=14 kDrmChoParam11=16 kDrmChoParam12=18 kDrmChoParam13=1A "
     "kDrmChoParam14=1C kDrmChoParam15=1E kDrmChoParam16=20 kDrmChoReturn=22 kDrmChoPan "
     "kDrmChoChoToRev"},
    {"kDrumCommonInsA", 0x46, 0x03,
     "kDrmInsAType=00 kDrmInsAParam1=02 kDrmInsAParam2=04 kDrmInsAParam3=06 "
     "kDrmInsAParam4=08 kDrmInsAParam5=0A kDrmInsAParam6=0C kDrmInsAParam7=0E "
     "kDrmInsAParam8=10 kDrmInsAParam9=12 kDrmInsAParam10=14 kDrmInsAParam11=16 "
     "kDrmInsAParam12=18 kDrmInsAParam13=1A kDrmInsAParam14=1C kDrmInsAParam15=1E "
     "kDrmInsAParam16=20"},
    {"kDrumCommonInsB", 0x46, 0x04,
     "kDrmInsBType=00 kDrmInsBParam1=02 kDrmInsBParam2=04 kDrmInsBParam3=06 "
     "kDrmInsBParam4=08 kDrmInsBParam5=0A kDrmInsBParam6=0C kDrmInsBParam7=0E "
     "kDrmInsBParam8=10 kDrmInsBParam9=12 kDrmInsBParam10=14 kDrmInsBParam11=16 "
     "kDrmInsBParam12=18 kDrmInsBParam13=1A kDrmInsBParam14=1C kDrmInsBParam15=1E "
     "kDrmInsBParam16=20"},
    {"kDrumCommonController", 0x46, 0x05,
     "kDrmComCtrlSrc1=00 kDrmComCtrlDest1 kDrmComCtrlDepth1=03 kDrmComCtrlSrc2=05 "
     "kDrmComCtrlDest2 kDrmComCtrlDepth2=08 kDrmComCtrlSrc3=0A kDrmComCtrlDest3 "
     "kDrmComCtrlDepth3=0D kDrmComCtrlSrc4=0F kDrmComCtrlDest4 kDrmComCtrlDepth4=12 "
     "kDrmComCtrlSrc5=14 kDrmComCtrlDest5 kDrmComCtrlDepth5=17 kDrmComCtrlSrc6=19 "
     "kDrmComCtrlDest6 kDrmComCtrlDepth6=1C"},
    {"kDrumKey", 0x47, -1,
     "kDrmKeyAssign=00 kDrmKeyWaveType kDrmKeyRcvNoteOff=03 kDrmKeyAssignMode "
     "kDrmKeyAlternateGroup kDrmKeyWaveNumber kDrmKeyVoiceNumber=08 kDrmKeyPan=0B "
     "kDrmKeyRandomPan kDrmKeyAlternatePan kDrmKeyReverbSend kDrmKeyChorusSend "
     "kDrmKeyInsEffSwitch=11 kDrmKeyOutputSelect"},
    {"kDrumKeyAmplitude", 0x47, -1,
     "kDrmKeyLevel=20 kDrmKeyLevelVeloSens kDrmKeyAEGAttackTime=23 kDrmKeyAEGDecay1Time "
     "kDrmKeyAEGDecay2Time kDrmKeyAEGDecay1Level=29"},
    {"kDrumKeyPitch", 0x48, -1,
     "kDrmKeyCoarseTune=00 kDrmKeyFineTune kDrmKeyVeloPitchSens"},
    {"kDrumKeyFilter", 0x49, -1,
     "kDrmKeyFilterCutoffFreq=01 kDrmKeyFilterCutoffVeloSens=03 kDrmKeyFilterResonance "
     "kDrmKeyHPFCutoffFreq=06"},
    {"kDrumKeyEQ", 0x4A, -1,
     "kDrmKeyEQType=00 kDrmKeyEQResonance kDrmKeyEQ1Freq kDrmKeyEQ1Gain=04 kDrmKeyEQ2Freq "
     "kDrmKeyEQ2Gain=07"},
    {"kPluginCommonExtra", 0x4C, 0x70,
     "kPlgComVoiceName1=00 kPlgComVoiceName2 kPlgComVoiceName3 kPlgComVoiceName4 "
     "kPlgComVoiceName5 kPlgComVoiceName6 kPlgComVoiceName7 kPlgComVoiceName8 "
     "kPlgComVoiceName9 kPlgComVoiceName10 kPlgComVoiceMainCategory=0C "
     "kPlgComVoiceSubCategory kPlgComARPType=14 kPlgComARPSw=16 kPlgComARPHold "
     "kPlgComARPUnitMulti kPlgComARPNoteLimitLow kPlgComARPNoteLimitHigh "
     "kPlgComARPVeloLimitLow kPlgComARPVeloLimitHigh kPlgComARPKeyMode kPlgComARPVelMode "
     "kPlgComARPChangeTiming kPlgComARPQauntVal kPlgComARPQuantStrength kPlgComARPVelRate "
     "kPlgComARPGTRate=24 kPlgComARPSwing=26 kPlgComARPTempo=28 kPlgComARPSF1=2A "
     "kPlgComARPSF2=2C kPlgComARPSF3=2E kPlgComARPSF4=30 kPlgComARPSF5=32 kPlgComPan=35 "
     "kPlgComQEDDecayTime=37 kPlgComKnobA=3E kPlgComKnobB kPlgComEQLowGain=41 "
     "kPlgComEQLowMidGain kPlgComEQHighMidGain kPlgComEQHighGain kPlgComAssign1 "
     "kPlgComAssign2 kPlgComCutoffFreq kPlgComResonance kPlgComAttackTime "
     "kPlgComReleaseTime"},
    {"kPluginCommon", 0x4C, 0x00,
     "kPlgComVolume=00 kPlgComKeyOnAssign=02 kPlgComQEDMonoPoly "
     "kPlgComQEDPitchBendRange=05 kPlgComQEDPortamentoSw=08 kPlgComQEDPortamentoTime "
     "kPlgComInsertionConnectType kPlgComReverbSend kPlgComChorusSend"},
    {"kPluginCommonReverb", 0x4C, 0x01,
     "kPlgRevType=00 kPlgRevParam1=02 kPlgRevParam2=04 kPlgRevParam3=06 kPlgRevParam4=08 "
     "kPlgRevParam5=0A kPlgRevParam6=0C kPlgRevParam7=0E kPlgRevParam8=10 kPlgRevParam9=12 "
     "kPlgRevParam10=14 kPlgRevParam11=16 kPlgRevParam12=18 kPlgRevParam13=1A "
     "kPlgRevParam14=1C kPlgRevParam15=1E kPlgRevParam16=20 kPlgRevReturn=22 kPlgRevPan"},
    {"kPluginCommonChorus", 0x4C, 0x02,
     "kPlgChoType=00 kPlgChoParam1=02 kPlgChoParam2=04 kPlgChoParam3=06 kPlgChoParam4=08 "
     "kPlgChoParam5=0A kPlgChoParam6=0C kPlgChoParam7=0E kPlgChoParam8=10 kPlgChoParam9=12 "
     "kPlgChoParam10=14 kPlgChoParam11=16 kPlgChoParam12=18 kPlgChoParam13=1A "
     "kPlgChoParam14=1C kPlgChoParam15=1E kPlgChoParam16=20 kPlgChoReturn=22 kPlgChoPan "
     "kPlgChoChoToRev"},
    {"kPluginCommonInsA", 0x4C, 0x03,
     "kPlgInsAType=00 kPlgInsAParam1=02 kPlgInsAParam2=04 kPlgInsAParam3=06 "
     "kPlgInsAParam4=08 kPlgInsAParam5=0A kPlgInsAParam6=0C kPlgInsAParam7=0E "
     "kPlgInsAParam8=10 kPlgInsAParam9=12 kPlgInsAParam10=14 kPlgInsAParam11=16 "
     "kPlgInsAParam12=18 kPlgInsAParam13=1A kPlgInsAParam14=1C kPlgInsAParam15=1E "
     "kPlgInsAParam16=20"},
    {"kPluginCommonInsB", 0x4C, 0x04,
     "kPlgInsBType=00 kPlgInsBParam1=02 kPlgInsBParam2=04 kPlgInsBParam3=06 "
     "kPlgInsBParam4=08 kPlgInsBParam5=0A kPlgInsBParam6=0C kPlgInsBParam7=0E "
     "kPlgInsBParam8=10 kPlgInsBParam9=12 kPlgInsBParam10=14 kPlgInsBParam11=16 "
     "kPlgInsBParam12=18 kPlgInsBParam13=1A kPlgInsBParam14=1C kPlgInsBParam15=1E "
     "kPlgInsBParam16=20"},
    {"kPluginCommonController", 0x4C, 0x05,
     "kPlgComCtrlSrc1=00 kPlgComCtrlDest1 kPlgComCtrlDepth1=03 kPlgComCtrlSrc2=05 "
     "kPlgComCtrlDest2 kPlgComCtrlDepth2=08"},
    {"kPluginElement", 0x4C, 0x10,
     "kPlgElmBankMSB=00 kPlgElmBankLSB kPlgElmVoiceNumber kPlgElmNoteShift "
     "kPlgElmVeloSensDepth kPlgElmVeloSensOffset kPlgElmLFOSpeed kPlgElmLFOPitchDepth "
     "kPlgElmLFODelay kPlgElmMWFilterCtrl kPlgElmMWPM=0B kPlgElmMWFM kPlgElmMWAM "
     "kPlgElmATPitch kPlgElmATCutoff kPlgElmATPM=11 kPlgElmATFM kPlgElmATAM "
     "kPlgElmAC1CtrlNo kPlgElmAC1Cutoff kPlgElmAC1PM=17 kPlgElmAC1FM kPlgElmAC1AM "
     "kPlgElmPitchEGInitialLevel kPlgElmPitchEGAttackTime kPlgElmPitchEGReleaseLevel "
     "kPlgElmPitchEGReleaseTime kPlgElmEQLowGain kPlgElmEQHighGain kPlgElmEQLowFreq "
     "kPlgElmEQHighFreq kPlgElmHPFCutoffFreq"},
    {"kPluginNative", 0x4C, 0x20,
     "kPlgNtvPluginBoardType=40"},
    {"kPluginNativeKXA", 0x4C, 0x20,
     "kPlgNtvKXAUnisonSw=00 kPlgNtvKXAArpStepSw kPlgNtvKXATempo kPlgNtvKXALFO2Speed=04 "
     "kPlgNtvKXASyncPitch kPlgNtvKXAFMDepth kPlgNtvKXAVCODetune kPlgNtvKXAVCO1Edge "
     "kPlgNtvKXAVCO1PulseWidth kPlgNtvKXAVCO1PWMDepth kPlgNtvKXAVCO2Edge "
     "kPlgNtvKXAVCO2PulseWidth kPlgNtvKXAVCO2PWMDepth kPlgNtvKXAMixerVCO1Level "
     "kPlgNtvKXAMixerVCO2Level kPlgNtvKXAMixerRingMod kPlgNtvKXAMixerNoiseLevel "
     "kPlgNtvKXAMixerFeedbackLevel kPlgNtvKXAVCFFilterMod kPlgNtvKXAFilterEGDepth "
     "kPlgNtvKXAFilterEGAttackTime kPlgNtvKXAFilterEGDecayTime "
     "kPlgNtvKXAFilterEGSustainLevel kPlgNtvKXAFilterEGReleaseTime "
     "kPlgNtvKXAVCAAmpModDepth kPlgNtvKXAAMPEGAttackTime kPlgNtvKXAAMPEGDecayTime "
     "kPlgNtvKXAAMPEGSustainLevel kPlgNtvKXAAMPEGReleaseTIme kPlgNtvKXADistortionDrive "
     "kPlgNtvKXAAC1Destination kPlgNtvKXAAC1Depth"},
    {"kPluginNativeKXB", 0x4C, 0x20,
     "kPlgNtvKXBPFMode=00 kPlgNtvKXBSustainCurve kPlgNtvKXBEQLoFreq kPlgNtvKXBEQLoGain "
     "kPlgNtvKXBEQHiFreq kPlgNtvKXBEQHiGain kPlgNtvKXBRevSend kPlgNtvKXBChoSend=08 "
     "kPlgNtvKXBInsLFOFreq=0A kPlgNtvKXBInsLFODepth=0C kPlgNtvKXBInsFeedbackLevel=0E "
     "kPlgNtvKXBInsDryWetLevel kPlgNtvKXBInsOffset=11 kPlgNtvKXBInsDrive=13 "
     "kPlgNtvKXBInsClipCurve=15 kPlgNtvKXBInsDelayTime=17"},
    {"kPluginNativeKXC", 0x4C, 0x20,
     "kPlgNtvKXCNoteSel1=00 kPlgNtvKXCNoteSel1Tune=02 kPlgNtvKXCNoteSel1Level "
     "kPlgNtvKXCNoteSel1Pan kPlgNtvKXCNoteSel1Ins=06 kPlgNtvKXCNoteSel1Rev "
     "kPlgNtvKXCNoteSel2=09 kPlgNtvKXCNoteSel2Tune=0B kPlgNtvKXCNoteSel2Level "
     "kPlgNtvKXCNoteSel2Pan kPlgNtvKXCNoteSel2Ins=0F kPlgNtvKXCNoteSel2Rev "
     "kPlgNtvKXCNoteSel3=12 kPlgNtvKXCNoteSel3Tune=14 kPlgNtvKXCNoteSel3Level "
     "kPlgNtvKXCNoteSel3Pan kPlgNtvKXCNoteSel3Ins=18 kPlgNtvKXCNoteSel3Rev "
     "kPlgNtvKXCNoteSel4=1B kPlgNtvKXCNoteSel4Tune=1D kPlgNtvKXCNoteSel4Level "
     "kPlgNtvKXCNoteSel4Pan kPlgNtvKXCNoteSel4Ins=21 kPlgNtvKXCNoteSel4Rev "
     "kPlgNtvKXCInsLowEQFreq=24 kPlgNtvKXCInsLowEQGain kPlgNtvKXCInsHighEQFreq "
     "kPlgNtvKXCInsHighEQGain kPlgNtvKXCInsLFOFreq kPlgNtvKXCInsLFODepth=2A "
     "kPlgNtvKXCInsDrive=2C kPlgNtvKXCInsDryWet=2E"},
    {"kPluginNativeKXD", 0x4C, 0x20,
     "kPlgNtvKXDCarrier1=00 kPlgNtvKXDCarrier2 kPlgNtvKXDCarrier3 kPlgNtvKXDCarrier4 "
     "kPlgNtvKXDCarrier5 kPlgNtvKXDCarrier6 kPlgNtvKXDMod1 kPlgNtvKXDMod2 kPlgNtvKXDMod3 "
     "kPlgNtvKXDMod4 kPlgNtvKXDMod5 kPlgNtvKXDMod6 kPlgNtvKXDFeedBack "
     "kPlgNtvKXDPortamentoMode kPlgNtvKXDPortamentoStep kPlgNtvKXDPitchBendStep "
     "kPlgNtvKXDAC4Controller kPlgNtvKXDAC4ParamSelect kPlgNtvKXDAC4ParamDepth "
     "kPlgNtvKXDRcvDxSysEx"},
    {"kPluginNativeKXE", 0x4C, 0x20,
     "kPlgNtvKXENoteSel1=00 kPlgNtvKXENoteSel1Tune=02 kPlgNtvKXENoteSel1Level "
     "kPlgNtvKXENoteSel1Pan kPlgNtvKXENoteSel1Ins=06 kPlgNtvKXENoteSel1Rev "
     "kPlgNtvKXENoteSel2=09 kPlgNtvKXENoteSel2Tune=0B kPlgNtvKXENoteSel2Level "
     "kPlgNtvKXENoteSel2Pan kPlgNtvKXENoteSel2Ins=0F kPlgNtvKXENoteSel2Rev "
     "kPlgNtvKXENoteSel3=12 kPlgNtvKXENoteSel3Tune=14 kPlgNtvKXENoteSel3Level "
     "kPlgNtvKXENoteSel3Pan kPlgNtvKXENoteSel3Ins=18 kPlgNtvKXENoteSel3Rev "
     "kPlgNtvKXENoteSel4=1B kPlgNtvKXENoteSel4Tune=1D kPlgNtvKXENoteSel4Level "
     "kPlgNtvKXENoteSel4Pan kPlgNtvKXENoteSel4Ins=21 kPlgNtvKXENoteSel4Rev "
     "kPlgNtvKXEInsLowEQFreq=24 kPlgNtvKXEInsLowEQGain kPlgNtvKXEInsHighEQFreq "
     "kPlgNtvKXEInsHighEQGain kPlgNtvKXEInsLFOFreq kPlgNtvKXEInsLFODepth=2A "
     "kPlgNtvKXEInsDrive=2C kPlgNtvKXEInsDryWet=2E"},
    {"kPluginNativeKXF", 0x4C, 0x20,
     "kPlgNtvKXFMode=00 kPlgNtvKXFSustainCurve kPlgNtvKXFEQLoFreq kPlgNtvKXFEQLoGain "
     "kPlgNtvKXFEQHiFreq kPlgNtvKXFEQHiGain kPlgNtvKXFEL1Level kPlgNtvKXFEL2Level "
     "kPlgNtvKXFEL3Level kPlgNtvKXFEL4Level kPlgNtvKXFAC1EL1 kPlgNtvKXFAC2EL2 "
     "kPlgNtvKXFAC3EL3 kPlgNtvKXFAC4EL4 kPlgNtvKXFRevSend kPlgNtvKXFChoSend=10 "
     "kPlgNtvKXFInsLFOFreq=12 kPlgNtvKXFInsLFODepth=14 kPlgNtvKXFInsFeedback=16 "
     "kPlgNtvKXFInsDryWet kPlgNtvKXFInsOffset=19 kPlgNtvKXFInsDrive=1B "
     "kPlgNtvKXFInsClipCurve=1D kPlgNtvKXFInsDelayTime=1F"},
    {"kPluginNativeKXG", 0x4C, 0x20,
     "kPlgNtvKXGFilterEQDepth=00 kPlgNtvKXGPressureNo kPlgNtvKXGPressureDepth "
     "kPlgNtvKXGEmbouchureNo kPlgNtvKXGEmbouchureDepth kPlgNtvKXGTonguingNo "
     "kPlgNtvKXGTonguingDepth kPlgNtvKXGScreamNo kPlgNtvKXGScreamDepth "
     "kPlgNtvKXGBreathNoiseNo kPlgNtvKXGBreathNoiseDepth kPlgNtvKXGGrowlNo "
     "kPlgNtvKXGGrowlDepth kPlgNtvKXGThroatNo kPlgNtvKXGThroutDepth kPlgNtvKXGHarmonicNo "
     "kPlgNtvKXGHarmonicDepth kPlgNtvKXGDampingNo kPlgNtvKXGDampingDepth "
     "kPlgNtvKXGAbsorptionNo kPlgNtvKXGAbsorptionDepth kPlgNtvKXGBreathMode"},
    {"kNormalAudition", 0x40, 0x07,
     "kNrmAudPhraseNumber=00 kNrmAudNoteShift=02 kNrmAudVeloShift"},
    {"kDrumAudition", 0x46, 0x06,
     "kDrmAudPhraseNumber=00 kDrmAudNoteShift=02 kDrmAudVeloShift"},
    {"kPluginAudition", 0x4C, 0x06,
     "kPlgAudPhraseNumber=00 kPlgAudNoteShift=02 kPlgAudVeloShift"},
};

// The board-native tables: served by the selected plug-in board, not by the voice map.
bool isBoardNative(const VoiceTable& table)
{
    return table.high == 0x4C && table.mid == 0x20;
}

struct Member {
    QString name;
    uint8_t low;
};

std::vector<Member> membersOf(const VoiceTable& table)
{
    std::vector<Member> result;
    int low = -1;
    for (const QString& word : QString::fromLatin1(table.members).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(QLatin1Char('='));
        low = parts.size() > 1 ? parts.at(1).toInt(nullptr, 16) : low + 1;
        result.push_back({parts.at(0), uint8_t(low)});
    }
    return result;
}

struct ShippedVoiceMaps : MapFixture {
    ShippedVoiceMaps() { built = Install(QStringLiteral(VORN_DATA_DIR)) ? Build() : 0; }
    int built = 0;
};

// A parameter that the editor can show: named, with a range whose ends and current value have
// texts.
void expectShown(CPrmCtrl& map, const uint8_t* address, const QString& what)
{
    SCOPED_TRACE(what.toStdString());
    PRMINFO info;
    ASSERT_EQ(1, map.GetPrmInfo(0, address, info));
    ASSERT_EQ(1, info.size);
    EXPECT_NE(-1, info.dispStyle);
    EXPECT_FALSE(info.name.trimmed().isEmpty());
    EXPECT_LE(info.minimum[0], info.maximum[0]);
    uint8_t current = 0xFF;
    ASSERT_EQ(1, map.GetData(0, address, &current));
    EXPECT_GE(current, info.minimum[0]);
    EXPECT_LE(current, info.maximum[0]);
    for (const uint8_t value : {info.minimum[0], info.maximum[0], current}) {
        char text[CPrmCtrl::kValTextSize] = {};
        EXPECT_EQ(1, map.GetValToStr(0, address, &value, text)) << int(value);
        EXPECT_NE('\0', text[0]) << int(value);
    }
}

TEST(ShippedVoiceMap, TablesHoldTheirRowCounts)
{
    int rows = 0;
    for (const VoiceTable& table : kVoiceTables)
        rows += int(membersOf(table).size());
    EXPECT_EQ(45u, std::size(kVoiceTables));
    EXPECT_EQ(847, rows);
}

// Every member of the voice tables is a shown parameter of the voice map, for the first and the
// last element or drum key where the middle byte counts them.
TEST(ShippedVoiceMap, EveryVoiceTableMemberResolves)
{
    ShippedVoiceMaps maps;
    ASSERT_EQ(1, maps.built);
    int checked = 0;
    for (const VoiceTable& table : kVoiceTables) {
        if (isBoardNative(table))
            continue;
        std::vector<int> mids = {table.mid};
        if (table.mid < 0)
            mids = {0, (table.high >= 0x47 && table.high <= 0x4A) ? 72 : 3};
        for (const Member& member : membersOf(table)) {
            for (const int mid : mids) {
                const uint8_t address[3] = {uint8_t(table.high), uint8_t(mid), member.low};
                expectShown(maps.voice, address, QString::fromLatin1(table.name) + QLatin1Char('/') + member.name);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 700);
}

// The voice map's categories: the edit buffer, the two user banks of 128 voices each, the presets.
TEST(ShippedVoiceMap, UserBanksHoldNormalVoices)
{
    ShippedVoiceMaps maps;
    ASSERT_EQ(1, maps.built);
    CVceMem* memory = maps.voice.GetVceMem();
    ASSERT_EQ(4, memory->GetVoiceMemCategorySize());
    const VCEMEM_INFO edit = memory->GetVoiceMemInfo(0);
    EXPECT_EQ(1, edit.current);
    for (const int bank : {1, 2}) {
        SCOPED_TRACE(bank);
        const VCEMEM_INFO info = memory->GetVoiceMemInfo(bank);
        EXPECT_EQ(0, info.current);
        EXPECT_EQ(128, info.voices.size());
        EXPECT_EQ(edit.voiceSize, info.voiceSize);
        EXPECT_EQ(QStringLiteral("Init Voice"), memory->GetVoiceName(int16_t(bank), 127));
    }
}

// An edited voice stored into user bank 1, named there and copied into bank 2 keeps its name and
// its values; an element's parameters lie one block-line count apart from element to element.
TEST(ShippedVoiceMap, VoicesAreNamedStoredAndCopiedInTheUserBanks)
{
    ShippedVoiceMaps maps;
    ASSERT_EQ(1, maps.built);
    CVceMem* memory = maps.voice.GetVceMem();
    const struct {
        const char* what;
        uint8_t address[3];
        uint8_t value;
    } edits[] = {
        {"voice volume", {0x40, 0x00, 0x01}, 0x22},
        {"reverb type", {0x40, 0x01, 0x00}, 0x03},
        {"element 1 level", {0x41, 0x00, 0x20}, 0x11},
        {"element 4 cutoff", {0x43, 0x03, 0x01}, 0x5A},
        {"element 4 LFO depth 3", {0x44, 0x03, 0x53}, 0x07},
    };
    for (const auto& e : edits) {
        bool linked = false;
        ASSERT_EQ(1, maps.voice.SetData(0, e.address, &e.value, linked, LINK_OFF, MIDI_OFF, false, 0)) << e.what;
    }
    ASSERT_EQ(1, memory->CopyFromEditBuff(1, 5));
    ASSERT_EQ(1, memory->SetVoiceName(1, 5, QStringLiteral("Glass Pad")));
    EXPECT_EQ(QStringLiteral("Glass Pad"), memory->GetVoiceName(1, 5));
    ASSERT_EQ(1, memory->CopyVoiceMem(1, 5, 2, 10));
    EXPECT_EQ(QStringLiteral("Glass Pad"), memory->GetVoiceName(2, 10));
    EXPECT_EQ(QStringLiteral("Init Voice"), memory->GetVoiceName(2, 11));

    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        uint8_t* position = nullptr;
        uint8_t size = 0;
        int16_t stride = 0;
        ASSERT_EQ(1, memory->GetData(2, 10, e.address, position, size, stride));
        EXPECT_EQ(1, size);
        EXPECT_EQ(e.value, *position);
        BLK blk;
        ASSERT_TRUE(maps.voice.GetEditorBlk()->GetBlk(0, e.address, blk));
        EXPECT_EQ(blk.lineCount, stride);
    }

    // An untouched voice resets the edit buffer; the copied one brings the values back.
    ASSERT_EQ(1, memory->CopyToEditBuff(2, 11, true));
    for (const auto& e : edits) {
        uint8_t value = 0;
        ASSERT_EQ(1, maps.voice.GetData(0, e.address, &value));
        EXPECT_NE(e.value, value) << e.what;
    }
    ASSERT_EQ(1, memory->CopyToEditBuff(2, 10, true));
    for (const auto& e : edits) {
        uint8_t value = 0;
        ASSERT_EQ(1, maps.voice.GetData(0, e.address, &value));
        EXPECT_EQ(e.value, value) << e.what;
    }
}

// The multi map keeps its own memory of one stored multi.
TEST(ShippedVoiceMap, MultiMapHasItsOwnVoiceMemory)
{
    ShippedVoiceMaps maps;
    ASSERT_EQ(1, maps.built);
    CVceMem* memory = maps.multi.GetVceMem();
    ASSERT_EQ(1, memory->GetVoiceMemCategorySize());
    EXPECT_EQ(0, memory->GetVoiceMemInfo(0).current);
    EXPECT_EQ(1, memory->GetVoiceMemInfo(0).voices.size());
    EXPECT_EQ(QStringLiteral("Init Multi"), memory->GetVoiceName(0, 0));
}

// The shipped preset voices load with the voice map, with their names and values.
TEST(ShippedVoiceMap, PresetVoicesLoadWithTheirNames)
{
    ShippedVoiceMaps maps;
    ASSERT_EQ(1, maps.built);
    EXPECT_EQ(1, maps.voice.GetPresetVoiceFlag());
    CVceMem* memory = maps.voice.GetVceMem();
    const int16_t presets = 3;
    ASSERT_EQ(1, memory->IsPresetVoiceCategory(presets));
    const VCEMEM_INFO info = memory->GetVoiceMemInfo(presets);
    ASSERT_EQ(32, info.voices.size());
    QStringList names;
    for (int16_t v = 0; v < info.voices.size(); ++v)
        names.append(memory->GetVoiceName(presets, v));
    EXPECT_EQ(32, QSet<QString>(names.begin(), names.end()).size());
    EXPECT_FALSE(names.contains(QString()));

    const struct {
        int16_t voice;
        const char* name;
        uint8_t category;
        uint8_t cutoff;
    } cases[] = {
        {0, "Grand Pno", 1, 0x5A},
        {14, "Synth Bass", 5, 0x30},
        {31, "Marimba", 12, 0x50}, // chromatic percussion
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QString::fromLatin1(c.name), names.at(c.voice));
        ASSERT_EQ(1, memory->CopyToEditBuff(presets, c.voice, true));
        const uint8_t category[3] = {0x40, 0x70, 0x0C};
        const uint8_t cutoff[3] = {0x43, 0x03, 0x01};
        uint8_t value = 0;
        ASSERT_EQ(1, maps.voice.GetData(0, category, &value));
        EXPECT_EQ(c.category, value);
        ASSERT_EQ(1, maps.voice.GetData(0, cutoff, &value));
        EXPECT_EQ(c.cutoff, value);
    }
}

// "parts.ini": the preset and user banks name their voices from the voice memory.
TEST(ShippedVoiceMap, VoiceBanksNameTheirVoices)
{
    ShippedVoiceMaps maps;
    ASSERT_EQ(1, maps.built);
    CVoiceBanks banks;
    ASSERT_EQ(1, banks.InitSettings(&maps.voice));
    EXPECT_EQ(8, banks.GetBankCount());
    ASSERT_EQ(1, maps.voice.GetVceMem()->SetVoiceName(2, 4, QStringLiteral("My Lead")));

    const struct {
        int msb;
        int lsb;
        const char* bank;
        int voices;
        int program;
        const char* voice;
    } cases[] = {
        {0x3F, 0x00, "Preset 1", 32, 29, "Glass Pad"},
        {0x3F, 0x08, "User 1", 128, 0, "Init Voice"},
        {0x3F, 0x09, "User 2", 128, 4, "My Lead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        QString name;
        int position = -1;
        ASSERT_EQ(1, banks.GetBankNameID(c.msb, c.lsb, name, position));
        EXPECT_EQ(QString::fromLatin1(c.bank), name);
        EXPECT_EQ(c.voices, banks.GetNumVoices(c.msb, c.lsb));
        QString text;
        ASSERT_EQ(1, banks.GetVoiceNameShort(c.msb, c.lsb, c.program, text));
        EXPECT_EQ(QString::fromLatin1(c.voice), text.trimmed());
    }
}

// The sample plug-in board: found in "PlugIn" with its voices; selected, it serves its own
// native parameters and its board type in the multi map, where they are hidden without it.
TEST(ShippedVoiceMap, SampleBoardIsFoundAndServesItsNativeTable)
{
    ShippedVoiceMaps maps;
    ASSERT_EQ(1, maps.built);
    CPlugInBoardBlk* boards = maps.multi.GetPlugInBoardBlk();
    ASSERT_EQ(1, boards->GetPlugInBoardNum());
    PLUGIN_BOARD_INFO info;
    ASSERT_EQ(1, boards->GetPlugInBoardInfo(0, &info));
    EXPECT_EQ(QStringLiteral("PLG-KXB Piano"), info.name);
    EXPECT_EQ(0x44, info.msb);
    EXPECT_EQ(2, info.productNo);
    const PLUGIN_BOARD_DATA* board = boards->GetPlugInBoardData(0);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(1u, board->voices.size());
    ASSERT_EQ(1u, board->voices.front().lsbs.size());
    EXPECT_EQ(QStringLiteral("Concert Gr"), board->voices.front().lsbs.front().names[0]);
    EXPECT_EQ(QStringLiteral("Toy Piano"), board->voices.front().lsbs.front().names[11]);

    const uint8_t boardType[3] = {0x4C, 0x20, 0x40};
    const uint8_t firstNative[3] = {0x4C, 0x20, 0x00};
    PRMINFO hidden;
    ASSERT_EQ(1, maps.multi.GetPrmInfo(0, firstNative, hidden));
    EXPECT_EQ(-1, hidden.dispStyle);

    ASSERT_EQ(1, maps.multi.InitPlugInBoardData());
    maps.multi.SelectPlugInBoard(0, true);
    int checked = 0;
    for (const VoiceTable& table : kVoiceTables) {
        const QString name = QString::fromLatin1(table.name);
        if (name != QStringLiteral("kPluginNative") && name != QStringLiteral("kPluginNativeKXB"))
            continue;
        for (const Member& member : membersOf(table)) {
            const uint8_t address[3] = {uint8_t(table.high), uint8_t(table.mid), member.low};
            expectShown(maps.multi, address, name + QLatin1Char('/') + member.name);
            ++checked;
        }
    }
    EXPECT_EQ(17, checked);
    uint8_t type = 0;
    ASSERT_EQ(1, maps.multi.GetData(0, boardType, &type));
    EXPECT_EQ(2, type);
}

} // namespace
