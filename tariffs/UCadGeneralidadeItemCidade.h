#pragma once

// The ad valorem of a surcharge validity for particular city pairs; embedded in the tab "Cidade"
// of the "Taxa Local" page of the surcharge screen. A pair is added or removed, not changed.
// Each side shows the name and state of its city beside the code.
//
// Objects (besides the base's): DbEdt_CID_ORIGEM, DbEdt_CID_DESTINO (read-only, chosen with
// SB_PesqCidadeOrigem, SB_PesqCidadeDestino), Edt_CidadeOrigem, Edt_UFOrigem, Edt_CidadeDestino,
// Edt_UFDestino, DbEdt_ADVALOREM.

#include "tariffs/UCadGeneralidadeItemBase.h"

class QAbstractButton;
class QLineEdit;

class TFCadGeneralidadeItemCidade : public TFCadGeneralidadeItemBase {
    Q_OBJECT
public:
    explicit TFCadGeneralidadeItemCidade(QWidget* parent = nullptr);

    void IncluirClick() override;
    void SB_PesqCidadeOrigemClick();
    void SB_PesqCidadeDestinoClick();

    QAbstractButton* SB_PesqCidadeOrigem;
    QAbstractButton* SB_PesqCidadeDestino;
    QLineEdit* Edt_CidadeOrigem;
    QLineEdit* Edt_UFOrigem;
    QLineEdit* Edt_CidadeDestino;
    QLineEdit* Edt_UFDestino;

protected:
    LayoutImportacao Layout() const override;
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaLado(const QString& sufixo, QLineEdit*& cidade, QLineEdit*& uf, QAbstractButton*& botao);
    void escolheCidade(const QString& campo);
    void mostraCidades();
};
