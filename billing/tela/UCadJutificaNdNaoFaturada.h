#pragma once

// "Justifica ND não faturada": why a dispatch note has not been invoiced. The note is found with
// the quick ND search; each justification is a reason of the unbilled-ND registry plus a text,
// numbered and stamped by the server with date, time and user (shown read only). "Justificativas"
// lists every justification of the note, newest first.

#include "forms/UCadModel.h"

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
class DBLookupCombo;
}

class TFCadJutificaNdNaoFaturada : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadJutificaNdNaoFaturada(QWidget* parent = nullptr);

    korv::db::Dataset* QryMotivos;
    korv::db::Dataset* QryHistorico;
    korv::ui::DBLookupCombo* DBLCB_Motivo;
    korv::ui::DBGrid* GrdJustificativas;

    void IncluirClick() override;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void QryAfterOpen();
    // The note the screen query was opened on (null values before any).
    QVariant chave(int indice) const;
};
