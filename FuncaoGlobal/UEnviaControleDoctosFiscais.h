#pragma once

// The fiscal-change notice: when a transport document of a dispatch note is undone, the page
// "ctrc.htm" of the reports site is filled with the ND and every road and air document row it
// ever had (number, the user of that row, status, time) and mailed to the fiscal control.
//
// Settings (Korvelta.ini, "EMAIL"): "CONTROLE_DOCTOS_PARA" and "CONTROLE_DOCTOS_CC", the
// recipient and the copy recipient.

#include <QDateTime>
#include <QString>

// The "tabela" tag: one row per CTRC_SEQ row, then per HOUSE_SEQ row, of the ND.
QString TabelaControleDoctosFiscais(const QString& grupo, const QString& nd);
// The template with its tags ("<#grupo>", "<#notadespacho>", "<#data_hora_sistema>", "<#tabela>")
// answered.
QString PaginaControleDoctosFiscais(const QString& modelo, const QString& grupo, const QString& nd,
                                    const QDateTime& agora = QDateTime::currentDateTime());
// Downloads the template and queues the mail; a failed download sends nothing, silently.
void EnviaControleDoctosFiscais(const QString& grupo, const QString& nd);
