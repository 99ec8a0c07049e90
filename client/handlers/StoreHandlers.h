// The personal store: the own store's set-up, sign, goods, prices, opening and earnings, and
// the stores other players run, viewed and bought from.
#pragma once

class CPacket;

int OnStoreSetup(CPacket* packet);
int OnStoreSetPhrase(CPacket* packet);
int OnStoreAddItem(CPacket* packet);
int OnStoreSetPrice(CPacket* packet);
int OnStoreRemoveItem(CPacket* packet);
int OnStoreOpen(CPacket* packet);
int OnStoreWithdraw(CPacket* packet);
int OnStoreView(CPacket* packet);
int OnStoreBuy(CPacket* packet);
int OnStoreItemAdd(CPacket* packet);
int OnStoreItemRemove(CPacket* packet);
int OnStoreSales(CPacket* packet);
