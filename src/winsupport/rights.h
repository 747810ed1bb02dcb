#pragma once

class QWidget;

namespace kesif {

class TFrm_DataModule_Firma;

// The rights flags of the logged-in user (the current row of Tbl_Kullanicilar).
enum class Right { Ekle, Sil, Degistir, Incele, Yonetici };

// The one rights test of every guarded command: the flag grants only when its
// text is exactly "True". Otherwise it says so ("Yetkiniz Yok !", or
// "Giriş Yetkiniz Yok !" for the administrator's commands) and returns false.
bool hasRight(const TFrm_DataModule_Firma& registry, Right right, QWidget* parent);

// The same test without a message.
bool grants(const TFrm_DataModule_Firma& registry, Right right);

} // namespace kesif
