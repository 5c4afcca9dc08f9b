#pragma once

// Goods contents (table CONTEUDO, key ID_CONTEUDO given by the database): the screen of menu
// Tabela > Conteúdo, with the packagings and the pick-up operation modals allowed for each
// content. The two lists are changed only while a saved content is being changed: a content
// being typed has no id yet, so nothing can be linked to it.

#include "forms/UCadModel.h"

class QAbstractButton;
class TListaDetalhe;

class TFCadConteudo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadConteudo(QWidget* parent = nullptr);

    void IncluirClick() override;

    TListaDetalhe* Embalagens;
    TListaDetalhe* Modais;
    QAbstractButton* SB_CadEmbalagem;
    QAbstractButton* SB_PesqModal;

private:
    QWidget* montaEmbalagens();
    QWidget* montaModais();
    void SB_CadEmbalagemClick();
    void SB_PesqModalClick();
    void mostraDescricao(TListaDetalhe& lista, const QString& campoId, const QString& campoDescricao,
                         const QString& sql);
};
