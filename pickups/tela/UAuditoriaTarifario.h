#pragma once

// Every print of a tariff report is told to the audit recipients (CONFIGEMAIL "Auditoria"): the
// alert "Auditoria" with "Emissão de Relatórios de Tarifário", the user and the time, and a
// zipped picture of the report screen's own window (never the whole desktop, which may show
// other programs). Nothing is sent without recipients. True when the alert was queued.

class QWidget;

bool AvisaAuditoriaTarifario(QWidget* tela);
