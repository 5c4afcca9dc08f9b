#pragma once

// "Relatório - Retorno de Documentos": the follow-up of documents coming back in the pouches, by
// seal, origin, pouch and protocol, with their status; printed whole ("Geral") or counted per
// origin ("Analítico por Praça").
//
// Objects: EdtLacre, EdtOrigem, EdtMalote, edtProtocolo, RadioGroup1 (status), GroupTpRel (kind),
// BitBtn1 (print), BitBtn2 (close).

#include "platform/ui/DBControls.h"
#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;

namespace korv::report {
class Relatorio;
}

class TFRelAcompanhamentoRetDocto : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelAcompanhamentoRetDocto(QWidget* parent = nullptr);

    // The report file of the kind chosen.
    QString NomeRelatorio() const;
    // The chosen report with its parameters, in the report's order: seal, status, pouch ("0"
    // when empty), origin, protocol ("0" when empty).
    korv::report::Relatorio MontaRelatorio() const;
    void BitBtn1Click();

    QLineEdit *EdtLacre, *EdtOrigem, *EdtMalote, *edtProtocolo;
    korv::ui::DBRadioGroup *RadioGroup1, *GroupTpRel;
    QPushButton *BitBtn1, *BitBtn2;
};
