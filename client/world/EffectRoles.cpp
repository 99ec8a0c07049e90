/*
 * Binds effect roles to loaded effect definitions by matching the names of effects listed in
 * certain character resources against three fixed tables. BindEffectSlotsByName starts a chain:
 * first the main table against character 790's list 800, then BindElementEffectsByName with the
 * element table against character 1083's list 800, then BindStoneEffectsByName with the stone
 * table against every list of character 1018. Each match goes through Register to the global
 * effect manager's setter for that role and slot. Within a role the three tables use different
 * slot indices, so the chain's order never decides which table fills a slot.
 */
#include "world/EffectRoles.h"

#include <algorithm>
#include <vector>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Effect.h"

namespace {

using QuorGameEngine::EFFECT;

// These are character resource ids whose effect lists carry the names; each is looked up through
// GetCharacter, and a missing one stops its step of the chain with 0 or false.
constexpr int kMainCharacter = 790;
constexpr int kElementCharacter = 1083;
constexpr int kStoneCharacter = 1018;
// This is the MeshMap key of the list read from characters 790 and 1083; character 1018 is read
// under every key instead.
constexpr WORD kRoleList = 800;

// The names are the effect data's own, code page 949, compared byte for byte.
constexpr sEffectRoleName kMainNames[] = {
    {EffectRole::Hit, 0, "\xB0\xCB\xBF\xB5 \xC5\xB8\xB0\xDD"}, // 검영 타격
    {EffectRole::Hit, 1, "\xBF\xAC\xB6\xFB \xC5\xB8\xB0\xDD"}, // 연랑 타격
    {EffectRole::Hit, 2, "\xBE\xDF\xC0\xFA \xC5\xB8\xB0\xDD"}, // 야저 타격
    {EffectRole::Hit, 3, "\xC5\xF5\xBF\xEC \xC5\xB8\xB0\xDD"}, // 투우 타격
    {EffectRole::Hit, 4, "\xB1\xB3 \xC5\xB8\xB0\xDD"}, // 교 타격
    {EffectRole::Hit, 5, "\xB1\xAB\xC0\xCE \xC5\xB8\xB0\xDD"}, // 괴인 타격
    {EffectRole::Hit, 6, "\xC7\xD8\xB0\xF1\xB1\xCD \xC5\xB8\xB0\xDD"}, // 해골귀 타격
    {EffectRole::Hit, 7, "\xBB\xE7\xB0\xA5 \xC5\xB8\xB0\xDD"}, // 사갈 타격
    {EffectRole::Hit, 8, "\xBF\xE4\xB8\xB6 \xC5\xB8\xB0\xDD"}, // 요마 타격
    {EffectRole::Hit, 9, "\xC5\xE4\xC3\xE6 \xC5\xB8\xB0\xDD"}, // 토충 타격
    {EffectRole::Hit, 10, "\xBE\xCB\xC0\xAF \xC5\xB8\xB0\xDD"}, // 알유 타격
    {EffectRole::Hit, 11, "\xB9\xE9\xB6\xFB\xB0\xDF \xC5\xB8\xB0\xDD"}, // 백랑견 타격
    {EffectRole::Hit, 12, "\xB1\xA4\xB0\xDF \xC5\xB8\xB0\xDD"}, // 광견 타격
    {EffectRole::Hit, 13, "\xB1\xDD\xBF\xCD\xBF\xCD \xC5\xB8\xB0\xDD"}, // 금와와 타격
    {EffectRole::Hit, 14, "\xB1\xDD\xB1\xBA\xBC\xF6\xC0\xE5 \xC5\xB8\xB0\xDD"}, // 금군수장 타격
    {EffectRole::Hit, 15, "\xB8\xB6\xB5\xB5\xB4\xD1\xC0\xDA \xC5\xB8\xB0\xDD"}, // 마도닌자 타격
    {EffectRole::Hit, 16, "\xB8\xCD\xC8\xA3 \xC5\xB8\xB0\xDD"}, // 맹호 타격
    {EffectRole::Hit, 17, "\xBA\xF9\xC1\xB6\xC5\xB8\xB0\xDD"}, // 빙조타격
    {EffectRole::Hit, 18, "\xB0\xC7\xBF\xB9\xC0\xDA\xC5\xB8\xB0\xDD"}, // 건예자타격
    {EffectRole::Hit, 19, "\xB3\xFA\xC8\xAD \xC5\xB8\xB0\xDD"}, // 뇌화 타격
    {EffectRole::Hit, 20, "\xB9\xE9\xB0\xAD\xC0\xE1\xBD\xC3\xC5\xB8\xB0\xDD"}, // 백강잠시타격
    {EffectRole::Hit, 21, "\xB9\xAB\xC5\xF5 \xC5\xB8\xB0\xDD"}, // 무투 타격
    {EffectRole::Hit, 22, "\xBF\xE4\xC8\xF1 \xC5\xB8\xB0\xDD"}, // 요희 타격
    {EffectRole::Hit, 23, "\xC8\xE6\xBB\xE7\xBA\xC0\xC5\xB8\xB0\xDD"}, // 흑사봉타격
    {EffectRole::Hit, 24, "\xC0\xFA\xC6\xC4\xB7\xE6\xC5\xB8\xB0\xDD"}, // 저파룡타격
    {EffectRole::Hit, 25, "\xC8\xAD\xB3\xE0 \xC5\xB8\xB0\xDD"}, // 화녀 타격
    {EffectRole::Hit, 26, "\xB3\xFA\xBD\xC5 \xC5\xB8\xB0\xDD"}, // 뇌신 타격
    {EffectRole::Hit, 27, "\xBA\xCE\xB8\xB6\xB5\xB5\xC5\xB8\xB0\xDD"}, // 부마도타격
    {EffectRole::Hit, 28, "\xB0\xC7\xB0\xEF\xC5\xB8\xB0\xDD"}, // 건곤타격
    {EffectRole::Hit, 29, "\xB9\xE9\xC8\xA3 \xC5\xB8\xB0\xDD"}, // 백호 타격
    {EffectRole::Hit, 30, "\xC0\xDA\xBC\xD2\xC5\xB8\xB0\xDD"}, // 자소타격
    {EffectRole::Hit, 31, "\xB0\xFC\xC8\xE4\xC0\xCE \xC5\xB8\xB0\xDD"}, // 관흉인 타격
    {EffectRole::Hit, 32, "\xC7\xD8\xB0\xF1\xBC\xFA\xBB\xE7\xC5\xB8\xB0\xDD"}, // 해골술사타격
    {EffectRole::Hit, 33, "\xC5\xB8\xB0\xDD_\xB9\xDD\xC5\xBA\xB0\xAD\xB1\xE2"}, // 타격_반탄강기
    {EffectRole::Hit, 34, "\xBB\xEA\xC5\xB8\xB0\xFC\xC8\xE4\xC5\xB8\xB0\xDD"}, // 산타관흉타격
    {EffectRole::Hit, 35, "\xBD\xC5\xC1\xB6_\xC5\xB8\xB0\xDD"}, // 신조_타격
    {EffectRole::Hit, 36, "\xBE\xDF\xB0\xEF_\xC5\xB8\xB0\xDD"}, // 야곤_타격
    {EffectRole::Hit, 37, "\xC3\xB5\xBD\xC5\xBC\xFA\xBB\xE7_\xC5\xB8\xB0\xDD"}, // 천신술사_타격
    {EffectRole::Hit, 38, "\xC1\xF8\xB8\xF0\xC0\xCE_\xC5\xB8\xB0\xDD"}, // 진모인_타격
    {EffectRole::Hit, 39, "\xC7\xA5_\xC5\xB8\xB0\xDD"}, // 표_타격
    {EffectRole::Hit, 40, "\xB0\xEF\xB7\xE6\xC0\xDA_\xC5\xB8\xB0\xDD"}, // 곤룡자_타격
    {EffectRole::Hit, 41, "\xBE\xDF\xC2\xF7 \xC5\xB8\xB0\xDD"}, // 야차 타격
    {EffectRole::Hit, 44, "\xB1\xDD\xB0\xAD\xB5\xBF\xC0\xCE \xC5\xB8\xB0\xDD"}, // 금강동인 타격
    {EffectRole::Hit, 45, "\xB4\xEB\xC1\xB6\xB1\xCD \xC5\xB8\xB0\xDD"}, // 대조귀 타격
    {EffectRole::Hit, 46, "\xC0\xCE\xB8\xE9\xBC\xF6 \xC5\xB8\xB0\xDD"}, // 인면수 타격
    {EffectRole::Hit, 47, "\xC7\xF7\xB1\xE2\xB8\xB0 \xC5\xB8\xB0\xDD"}, // 혈기린 타격
    {EffectRole::Hit, 48, "\xB1\xDD\xB0\xA2\xB0\xC5\xC0\xCE \xC5\xB8\xB0\xDD"}, // 금각거인 타격
    {EffectRole::Hit, 49, "\xBC\xAE\xB1\xCD \xC5\xB8\xB0\xDD"}, // 석귀 타격
    {EffectRole::Hit, 58, "\xB0\xCB\xBF\xB5_\xC0\xCF\xB1\xE2\xC2\xFC\xB4\xEB\xBB\xF3"}, // 검영_일기참대상
    {EffectRole::Hit, 59, "\xB9\xAB\xC5\xF5_\xB0\xAD\xB1\xE2\xC6\xF7\xB1\xC7\xB4\xEB\xBB\xF3"}, // 무투_강기포권대상
    {EffectRole::LevelUp, 0, "Level UP"}, // Level UP
    {EffectRole::LevelUp, 1, "Level UP2"}, // Level UP2
    {EffectRole::LevelUp, 2, "\xBC\xF6\xB7\xC3\xBF\xDC\xB0\xF8"}, // 수련외공
    {EffectRole::LevelUp, 3, "\xBC\xF6\xB7\xC3\xB3\xBB\xB0\xF8"}, // 수련내공
    {EffectRole::Appear, 0, "NPC_Spawn_s"}, // NPC_Spawn_s
    {EffectRole::Appear, 1, "NPC_Spawn_m"}, // NPC_Spawn_m
    {EffectRole::Appear, 2, "NPC_Spawn_b"}, // NPC_Spawn_b
    {EffectRole::Appear, 3, "\xB9\xD9\xB4\xDA\xBE\xC6\xC0\xCC\xC5\xDB_\xC0\xCF\xB9\xDD"}, // 바닥아이템_일반
    {EffectRole::Appear, 4, "\xB9\xB0\xBE\xE0_\xBB\xFD\xB8\xED"}, // 물약_생명
    {EffectRole::Appear, 5, "\xB9\xB0\xBE\xE0_\xB3\xBB\xB7\xC2"}, // 물약_내력
    {EffectRole::Appear, 6, "\xB9\xB0\xBE\xE0_\xB5\xBF\xBD\xC3"}, // 물약_동시
    {EffectRole::Appear, 7, "\xC5\xDA\xB7\xB9\xC6\xF7\xC6\xAE"}, // 텔레포트
    {EffectRole::Appear, 8, "\xBD\xC5\xC1\xB6\xC6\xF8\xC6\xC4"}, // 신조폭파
    {EffectRole::Appear, 15, "\xB0\xF8\xB0\xDD\xB0\xE8_\xB9\xDF\xB5\xBF"}, // 공격계_발동
    {EffectRole::Appear, 16, "\xBC\xBA\xC0\xE5\xB0\xE8_\xB9\xDF\xB5\xBF"}, // 성장계_발동
    {EffectRole::Appear, 17, "\xB8\xF3\xBD\xBA\xC5\xCD\xB0\xE8_\xB9\xDF\xB5\xBF"}, // 몬스터계_발동
    {EffectRole::Appear, 18, "\xB0\xE6\xC1\xA6\xB0\xE8_\xB9\xDF\xB5\xBF"}, // 경제계_발동
    {EffectRole::ExpAcquire, 0, "\xB0\xE6\xC7\xE8\xC4\xA1"}, // 경험치
    {EffectRole::Persistent, 0, "\xB9\xAB\xBC\xF6\xC8\xA5\xC1\xF6\xBC\xD3\xC0\xCC\xC6\xE5\xC6\xAE"}, // 무수혼지속이펙트
    {EffectRole::Persistent, 1, "\xC6\xF8\xBB\xE7\xC8\xA5\xC1\xF6\xBC\xD3\xC0\xCC\xC6\xE5\xC6\xAE"}, // 폭사혼지속이펙트
    {EffectRole::Persistent, 2, "\xB1\xDD\xB0\xAD\xC0\xAF\xC1\xF6"}, // 금강유지
    {EffectRole::Persistent, 3,
     "\xB9\xD9\xB4\xDA_\xC0\xCF\xC0\xA7\xB5\xB5\xB0\xAD\xC1\xF6\xBC\xD3"
     "2"}, // 바닥_일위도강지속2
    {EffectRole::Persistent, 4, "\xC0\xCC\xB1\xA4\xC0\xBD\xC8\xFA\xB9\xDE\xB1\xE2"}, // 이광음힐받기
    {EffectRole::Persistent, 5, "\xC0\xFC\xC0\xAF\xC0\xBD\xB9\xDE\xB1\xE2"}, // 전유음받기
    {EffectRole::Persistent, 6, "\xBF\xAC\xBF\xEC\xBF\xB5\xC1\xF6\xBC\xD3"}, // 연우영지속
    {EffectRole::Persistent, 7, "\xBF\xAC\xBF\xEC\xBF\xB5\xB9\xDE\xB1\xE2"}, // 연우영받기
    {EffectRole::Persistent, 8, "\xC0\xCC\xC5\xB8\xBB\xFD_\xB5\xA5\xB9\xCC\xC1\xF6"}, // 이타생_데미지
    {EffectRole::Persistent, 9, "\xB1\xB3\xB0\xA8\xBC\xF6_\xC1\xF6\xBC\xD3"}, // 교감수_지속
    {EffectRole::Persistent, 10, "\xB1\xB3\xB0\xA8\xBC\xF6_\xB9\xDE\xB1\xE2"}, // 교감수_받기
    {EffectRole::Persistent, 11, "\xBF\xF8\xB1\xE2\xBD\xC5\xB0\xAD\xB9\xDE\xB1\xE2"}, // 원기신강받기
    {EffectRole::Persistent, 12, "\xB9\xCC\xC8\xA5\xBC\xFA\xB9\xDE\xB1\xE2"}, // 미혼술받기
    {EffectRole::Persistent, 13,
     "\xBF\xF8\xB1\xE2\xBD\xC5\xB0\xAD\xC1\xF6\xBC\xD3\xC0\xCC\xC6\xE5\xC6\xAE"}, // 원기신강지속이펙트
    {EffectRole::Persistent, 14, "\xC8\xAF\xBC\xF6\xC0\xAF_\xC3\xE2\xC7\xF6"}, // 환수유_출현
    {EffectRole::Persistent, 15,
     "\xB9\xD9\xB4\xDA_\xC0\xAF\xBC\xF6\xBD\xC5\xBF\xB5\xC1\xF6\xBC\xD3"
     "2"}, // 바닥_유수신영지속2
    {EffectRole::Persistent, 16, "\xC1\xF6\xBC\xD3_\xB9\xDD\xC5\xBA\xB0\xAD\xB1\xE2"}, // 지속_반탄강기
    {EffectRole::Persistent, 17, "\xC1\xF6\xBC\xD3_\xC0\xFB\xBF\xEE\xB0\xAD\xB1\xE2"}, // 지속_적운강기
    {EffectRole::Persistent, 18, "\xB9\xDE\xB1\xE2_\xC6\xC4\xC3\xB5\xBC\xD2"}, // 받기_파천소
    {EffectRole::Persistent, 19, "\xB9\xDE\xB1\xE2_\xB1\xDD\xB3\xAA\xBC\xF6"}, // 받기_금나수
    {EffectRole::Persistent, 20, "\xB9\xDE\xB1\xE2_\xBE\xCF\xC8\xE6\xB9\xAB"}, // 받기_암흑무
    {EffectRole::Persistent, 21, "\xB9\xDE\xB1\xE2_\xC5\xBB\xB9\xE9\xC0\xCE"}, // 받기_탈백인
    {EffectRole::Persistent, 22, "\xB9\xDE\xB1\xE2_\xB8\xB6\xB7\xC9\xB0\xA2"}, // 받기_마령각
    {EffectRole::Persistent, 23,
     "\xB9\xD9\xB4\xDA_\xC1\xFA\xC7\xB3\xBA\xB8\xC1\xF6\xBC\xD3"
     "2"}, // 바닥_질풍보지속2
    {EffectRole::Persistent, 24,
     "\xB9\xD9\xB4\xDA_\xC3\xCA\xBB\xF3\xBA\xF1\xC1\xF6\xBC\xD3"
     "2"}, // 바닥_초상비지속2
    {EffectRole::Persistent, 25, "\xBF\xC0\xB5\xB6\xC4\xA7_\xC1\xF6\xBC\xD3"}, // 오독침_지속
    {EffectRole::Persistent, 26, "\xB5\xB6\xB9\xAB_\xB0\xA1\xB7\xE7\xC0\xAF\xC1\xF6"}, // 독무_가루유지
    {EffectRole::Persistent, 27, "\xB5\xB6\xC7\xF7\xB0\xF8_\xC1\xF6\xBC\xD3"}, // 독혈공_지속
    {EffectRole::Persistent, 28, "\xB5\xB6\xB3\xBB\xB0\xF8_\xC1\xF6\xBC\xD3"}, // 독내공_지속
    {EffectRole::Persistent, 29, "\xBD\xD6\xB5\xB5\xBC\xF6_\xC1\xF6\xBC\xD3"}, // 쌍도수_지속
    {EffectRole::Persistent, 60, "\xB0\xF8\xB0\xDD\xB0\xE8_\xC0\xAF\xC1\xF6"}, // 공격계_유지
    {EffectRole::Persistent, 61, "\xBC\xBA\xC0\xE5\xB0\xE8_\xC0\xAF\xC1\xF6"}, // 성장계_유지
    {EffectRole::Persistent, 62, "\xB8\xF3\xBD\xBA\xC5\xCD\xB0\xE8_\xC0\xAF\xC1\xF6"}, // 몬스터계_유지
    {EffectRole::Persistent, 63, "\xB0\xE6\xC1\xA6\xB0\xE8_\xC0\xAF\xC1\xF6"}, // 경제계_유지
    {EffectRole::Persistent, 64, "\xC8\xAD\xB7\xE6\xB4\xEB\xBB\xF3\xC0\xCC\xC6\xE5\xC6\xAE"}, // 화룡대상이펙트
    {EffectRole::Persistent, 65, "\xBA\xF9\xB7\xE6\xB4\xEB\xBB\xF3\xC0\xCC\xC6\xD1\xC6\xAE"}, // 빙룡대상이팩트
    {EffectRole::Persistent, 66,
     "\xB5\xB6\xB7\xE6\xB4\xEB\xBB\xF3\xC0\xCC\xC6\xE5\xC6\xAE_\xBC\xF6\xC1\xA4"}, // 독룡대상이펙트_수정
    {EffectRole::Persistent, 67,
     "\xB3\xFA\xB7\xE6\xB4\xEB\xBB\xF3\xC0\xCC\xC6\xE5\xC6\xAE_\xBC\xF6\xC1\xA4"}, // 뇌룡대상이펙트_수정
    {EffectRole::Persistent, 68,
     "\xBF\xAC\xB6\xFB_\xBC\xF6\xBD\xC5\xB1\xE2\xB0\xAD\xB4\xEB\xBB\xF3"}, // 연랑_수신기강대상
    {EffectRole::Persistent, 69,
     "\xBF\xAC\xB6\xFB_\xBB\xE7\xC0\xE5\xBD\xC5\xB0\xF8\xC0\xAF\xC1\xF6_\xBC\xF6\xC1\xA4"}, // 연랑_사장신공유지_수정
    {EffectRole::Persistent, 70,
     "\xB9\xAB\xC5\xF5_\xB1\xE2\xC8\xED\xB0\xAD\xB1\xE2\xC1\xF6\xBC\xD3"}, // 무투_기흡강기지속
    {EffectRole::Persistent, 71, "\xBE\xDF\xC2\xF7_\xC0\xBA\xBD\xC5\xBC\xFA\xC0\xAF\xC1\xF6"}, // 야차_은신술유지
    {EffectRole::Persistent, 72,
     "\xBE\xDF\xC2\xF7_\xC8\xA3\xC1\xA4\xB0\xAD\xB1\xE2\xC0\xAF\xC1\xF6_\xBC\xF6\xC1\xA4"}, // 야차_호정강기유지_수정
};

// Fills Hit slots 50 to 57 and Persistent slots 30 to 59, the ranges the main table leaves out;
// Hit slots 42 and 43 appear in none of the three tables.
constexpr sEffectRoleName kElementNames[] = {
    {EffectRole::Hit, 50,
     "\xC7\xC7\xC6\xA2\xB1\xE8"
     "1"}, // 피튀김1
    {EffectRole::Hit, 51,
     "\xC7\xC7\xC6\xA2\xB1\xE8"
     "2"}, // 피튀김2
    {EffectRole::Hit, 52, "\xBC\xBA\xC0\xCE_\xC5\xB8\xB0\xDD"}, // 성인_타격
    {EffectRole::Hit, 53, "\xBF\xB0\xBD\xC3_\xC5\xB8\xB0\xDD"}, // 염시_타격
    {EffectRole::Hit, 54, "\xC3\xCB\xC0\xBD_\xC5\xB8\xB0\xDD"}, // 촉음_타격
    {EffectRole::Hit, 55, "\xBF\xF8\xBD\xC5\xBC\xF6_\xC5\xB8\xB0\xDD"}, // 원신수_타격
    {EffectRole::Hit, 56, "\xB4\xE7\xC3\xE6_\xC5\xB8\xB0\xDD"}, // 당충_타격
    {EffectRole::Hit, 57, "\xBA\xF1\xB0\xAD_\xC5\xB8\xB0\xDD"}, // 비강_타격
    {EffectRole::Persistent, 30,
     "\xB8\xB8\xB5\xB6\xBA\xD2\xC1\xF8_\xC1\xF6\xBC\xD3"
     "2"}, // 만독불진_지속2
    {EffectRole::Persistent, 31, "\xBF\xC0\xC7\xE0\xBD\xC3\xC0\xFC_\xC8\xAD_gr"}, // 오행시전_화_gr
    {EffectRole::Persistent, 32, "\xBF\xC0\xC7\xE0\xBD\xC3\xC0\xFC_\xBC\xF6_gr"}, // 오행시전_수_gr
    {EffectRole::Persistent, 33, "\xBF\xC0\xC7\xE0\xBD\xC3\xC0\xFC_\xB8\xF1_gr"}, // 오행시전_목_gr
    {EffectRole::Persistent, 34, "\xBF\xC0\xC7\xE0\xBD\xC3\xC0\xFC_\xB1\xDD_gr"}, // 오행시전_금_gr
    {EffectRole::Persistent, 35, "\xBF\xC0\xC7\xE0\xBD\xC3\xC0\xFC_\xC5\xE4_gr"}, // 오행시전_토_gr
    {EffectRole::Persistent, 36, "\xBF\xC0\xC7\xE0_\xB1\xE2\xBA\xBB_\xC8\xAD"}, // 오행_기본_화
    {EffectRole::Persistent, 37, "\xBF\xC0\xC7\xE0_\xB1\xE2\xBA\xBB_\xBC\xF6"}, // 오행_기본_수
    {EffectRole::Persistent, 38, "\xBF\xC0\xC7\xE0_\xB1\xE2\xBA\xBB_\xB8\xF1"}, // 오행_기본_목
    {EffectRole::Persistent, 39, "\xBF\xC0\xC7\xE0_\xB1\xE2\xBA\xBB_\xB1\xDD"}, // 오행_기본_금
    {EffectRole::Persistent, 40, "\xBF\xC0\xC7\xE0_\xB1\xE2\xBA\xBB_\xC5\xE4"}, // 오행_기본_토
    {EffectRole::Persistent, 41, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xC3\xCA_\xC8\xAD"}, // 오행_유지_초_화
    {EffectRole::Persistent, 42, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xC3\xCA_\xBC\xF6"}, // 오행_유지_초_수
    {EffectRole::Persistent, 43, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xC3\xCA_\xB8\xF1"}, // 오행_유지_초_목
    {EffectRole::Persistent, 44, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xC3\xCA_\xB1\xDD"}, // 오행_유지_초_금
    {EffectRole::Persistent, 45, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xC3\xCA_\xC5\xE4"}, // 오행_유지_초_토
    {EffectRole::Persistent, 46, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xC1\xDF_\xC8\xAD"}, // 오행_유지_중_화
    {EffectRole::Persistent, 47, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xC1\xDF_\xBC\xF6"}, // 오행_유지_중_수
    {EffectRole::Persistent, 48, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xC1\xDF_\xB8\xF1"}, // 오행_유지_중_목
    {EffectRole::Persistent, 49, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xC1\xDF_\xB1\xDD"}, // 오행_유지_중_금
    {EffectRole::Persistent, 50, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xC1\xDF_\xC5\xE4"}, // 오행_유지_중_토
    {EffectRole::Persistent, 51, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xB0\xED_\xC8\xAD"}, // 오행_유지_고_화
    {EffectRole::Persistent, 52, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xB0\xED_\xBC\xF6"}, // 오행_유지_고_수
    {EffectRole::Persistent, 53, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xB0\xED_\xB8\xF1"}, // 오행_유지_고_목
    {EffectRole::Persistent, 54, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xB0\xED_\xB1\xDD"}, // 오행_유지_고_금
    {EffectRole::Persistent, 55, "\xBF\xC0\xC7\xE0_\xC0\xAF\xC1\xF6_\xB0\xED_\xC5\xE4"}, // 오행_유지_고_토
    {EffectRole::Persistent, 56, "\xBC\xB3\xBD\xC2\xB4\xDC\xBE\xE0_\xBD\xC3\xC0\xFC"}, // 설승단약_시전
    {EffectRole::Persistent, 57, "\xBC\xB3\xBD\xC2\xB4\xDC\xBE\xE0_\xC1\xF6\xBC\xD3"}, // 설승단약_지속
    {EffectRole::Persistent, 58, "\xB1\xE2 \xB9\xDF\xB5\xBF"}, // 기 발동
    {EffectRole::Persistent, 59, "\xB1\xE2_03"}, // 기_03
};

// Fills Appear slots 9 to 14, between the main table's Appear slots 0 to 8 and 15 to 18.
constexpr sEffectRoleName kStoneNames[] = {
    {EffectRole::Appear, 9, "\xB1\xE2\xB8\xB0\xBC\xAE\xB9\xDF\xB1\xA4"}, // 기린석발광
    {EffectRole::Appear, 10, "\xBA\xC0\xC8\xB2\xBC\xAE\xB9\xDF\xB1\xA4"}, // 봉황석발광
    {EffectRole::Appear, 11, "\xC7\xF6\xB9\xAB\xBC\xAE\xB9\xDF\xB1\xA4"}, // 현무석발광
    {EffectRole::Appear, 12, "\xC3\xBB\xB7\xE6\xBC\xAE\xB9\xDF\xB1\xA4"}, // 청룡석발광
    {EffectRole::Appear, 13, "\xB0\xC7\xB0\xEF\xBC\xAE\xB9\xDF\xB1\xA4"}, // 건곤석발광
    {EffectRole::Appear, 14, "\xC0\xBD\xBE\xE7\xBC\xAE\xB9\xDF\xB1\xA4"}, // 음양석발광
};

// Dispatches one matched name to the global effect manager's setter for its role, passing
// slot.index as the slot for every role except ExpAcquire, whose setter takes only the effect.
void Register(const sEffectRoleName& slot, EFFECT* effect, const QuorGameEngine::Res_CharEffect& entry)
{
    // This is the engine's global manager instance, the same one BindList reads definitions from
    // through GetEffect.
    QuorGameEngine::CEffect& manager = QuorGameEngine::g_EffectManager;
    switch (slot.role) {
    // The Hit, LevelUp and Appear setters each take the table index as the slot; e.g. the main
    // table's Hit row with index 33 calls SetHitEffect(33, effect).
    case EffectRole::Hit: manager.SetHitEffect(slot.index, effect); break;
    case EffectRole::LevelUp: manager.SetLevelUpEffect(slot.index, effect); break;
    case EffectRole::Appear: manager.SetAppearEffect(slot.index, effect); break;
    case EffectRole::ExpAcquire: manager.SetExpAcquireEffect(effect); break;
    // Only the Persistent setter reads the list entry itself: its first three cParam values go
    // along with the effect.
    case EffectRole::Persistent:
        // The offsets are signed bytes; the fourth parameter is not an offset.
        manager.SetOutGongPersistEffect(slot.index, effect, entry.cParam[0], entry.cParam[1], entry.cParam[2]);
        break;
    }
}

// In list order, so that the last of several entries with one name wins.
void BindList(const QuorGameEngine::Res_Mesh& list, std::span<const sEffectRoleName> names)
{
    // A list with no entry array binds nothing, and its wEffectCount is not read.
    if (list.pEffects == nullptr)
        return;
    // i is a WORD like wEffectCount, so the counter can reach any count the field can hold before
    // the loop ends.
    for (WORD i = 0; i < list.wEffectCount; ++i) {
        const QuorGameEngine::Res_CharEffect& entry = list.pEffects[i];
        // The entry names the effect only by id; ids the manager has no definition for are
        // skipped, since the name to match lives on the loaded definition.
        EFFECT* effect = QuorGameEngine::g_EffectManager.GetEffect(entry.dwEffectID);
        if (effect == nullptr)
            continue;
        // Names are tried in table order and the first equal one is registered; the break keeps
        // one entry from filling two slots even if a name were listed twice.
        for (const sEffectRoleName& slot : names) {
            // Both sides are code page 949 bytes, so nothing is converted before comparing; a name
            // spelled differently in the data never matches, and its slot gets no setter call.
            if (effect->strName == slot.name) {
                Register(slot, effect, entry);
                break;
            }
        }
    }
}

// Finds list 800 of a character, or returns null when the character or that key is missing; the
// pointer belongs to the map entry and is only read during the bind that asked for it.
const QuorGameEngine::Res_Mesh* RoleList(int characterId)
{
    QuorGameEngine::CRes_Character* character = QuorGameEngine::GetCharacter(characterId);
    if (character == nullptr)
        return nullptr;
    const auto found = character->MeshMap.find(kRoleList);
    // A key that is present but holds a null list also yields null, which the callers treat like a
    // missing list.
    return found != character->MeshMap.end() ? found->second.get() : nullptr;
}

} // namespace

// Each accessor returns a span over a table with static storage, so the span stays valid for the
// whole program; these are the same tables BindList compares against.
std::span<const sEffectRoleName> MainEffectRoleNames()
{
    // Converting the array to a span takes the length from the array type, so adding rows to a
    // table needs no other change here.
    return kMainNames;
}

std::span<const sEffectRoleName> ElementEffectRoleNames()
{
    return kElementNames;
}

std::span<const sEffectRoleName> StoneEffectRoleNames()
{
    return kStoneNames;
}

// Returns 1 only when characters 790, 1083 and 1018 are all found, yet bindings made by earlier
// steps stay even when a later step fails. For example, with 1083 missing the main table is bound
// and the result is 0; with 1018 missing both the main and element tables are bound and the result
// is still 0.
int BindEffectSlotsByName()
{
    const QuorGameEngine::Res_Mesh* list = RoleList(kMainCharacter);
    // When character 790 or its list is missing, the chain stops here, so the element and stone
    // tables are not bound either.
    if (list == nullptr)
        return 0;
    BindList(*list, kMainNames);
    // The int result is the char from the element step, widened, so it is 1 or 0.
    return BindElementEffectsByName();
}

// Binds the element table and passes on the stone step's bool as a char, 1 or 0; it can also be
// called alone, without binding the main table.
char BindElementEffectsByName()
{
    const QuorGameEngine::Res_Mesh* list = RoleList(kElementCharacter);
    // Returning here skips the stone step too.
    if (list == nullptr)
        return 0;
    BindList(*list, kElementNames);
    return static_cast<char>(BindStoneEffectsByName());
}

// Unlike the other steps, this reads every list of character 1018, not just key 800, and matches
// each one against the stone table.
bool BindStoneEffectsByName()
{
    QuorGameEngine::CRes_Character* character = QuorGameEngine::GetCharacter(kStoneCharacter);
    // A missing character returns false, which BindElementEffectsByName turns into 0.
    if (character == nullptr)
        return false;
    // The map has no order of its own: ascending keys make the same list win every run.
    std::vector<WORD> keys;
    // The keys are copied out first so they can be sorted; the map itself is only read.
    keys.reserve(character->MeshMap.size());
    for (const auto& [key, mesh] : character->MeshMap)
        keys.push_back(key);
    // Sorting ascending means the list with the highest key is bound last, so its entry wins where
    // several lists name the same stone effect; e.g. keys 3, 1, 2 are bound in the order 1, 2, 3.
    std::sort(keys.begin(), keys.end());
    for (WORD key : keys) {
        // at cannot throw here, since every key came from this same map and nothing is removed in
        // between.
        const QuorGameEngine::Res_Mesh* mesh = character->MeshMap.at(key).get();
        // An entry holding a null list is skipped without ending the loop.
        if (mesh != nullptr)
            BindList(*mesh, kStoneNames);
    }
    // Returns true as soon as the character exists, even if no list matched any stone name.
    return true;
}
