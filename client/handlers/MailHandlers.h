// The carrier pigeon's messages: the mailbox list, each send's result, a new mail, a mail's text
// and a deletion.
#pragma once

class CPacket;

int OnMailList(CPacket* packet);
int OnMailSend(CPacket* packet);
int OnMailArrived(CPacket* packet);
int OnMailRead(CPacket* packet);
int OnMailDelete(CPacket* packet);
