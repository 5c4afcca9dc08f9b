#pragma once

#include "forms/UPesqSimples.h"

// What the sender and recipient lookups of earlier notes share: they search only at Localizar
// (the source is every note), compare by "contains" from the start, and hand the whole address
// of the chosen party back in registers 1 to `quantidadeRetornos`.
class TFPesqSimplesParteND : public TFPesqSimples {
    Q_OBJECT
public:
    void FormShow() override;
    void btnFecharClick() override;

protected:
    TFPesqSimplesParteND(QWidget* parent, const ConfigPesquisaSimples& config, QStringList colunasRetorno);
    void PreencheRetornos(bool duploClique) override;

private:
    QStringList m_colunasRetorno;
};
