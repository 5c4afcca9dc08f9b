#pragma once

// "Cadastro de Cliente x Conteúdo": what one client ships. Tab "Conteúdo": its contents with the
// documents and cubage each requires, and the NF-e product codes that stand for the content
// selected; tab "Embalagem": the packagings the client uses for that content; tab "CFOP": the
// CFOPs whose piece quantities the NF-e import does not take. The client screen makes it with
// its client and hands it another one through CarregaCliente. The tool bar acts on the tab
// shown: on "Embalagem" Incluir only opens the packaging edits, Gravar links the packaging
// there and Excluir unlinks it at once. The packaging and CFOP lists are read when their tab is
// shown.

#include "forms/UCadModel.h"

class QAbstractButton;
class QLineEdit;
class QTabWidget;
class TFCadClienteCFOPNaoImportarQtdePecas;
class TListaDetalhe;
namespace korv::ui {
class DBGrid;
}

class TFCadClienteConteudo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadClienteConteudo(QWidget* parent = nullptr, const QString& cnpj = {});

    void CarregaCliente(const QString& cnpj);

    void IncluirClick() override;
    void ExcluirClick() override;
    void GravarClick() override;
    void CancelarClick() override;
    void Botoes() override;

    QTabWidget* pgConteudo;
    QWidget* tsConteudo;
    QWidget* tsEmbalagem;
    QWidget* tsCFOP;
    korv::ui::DBGrid* Grade;
    TListaDetalhe* Produtos;
    korv::db::Dataset* Qry_Embalagem;
    korv::ui::DBGrid* GradeEmbalagem;
    QLineEdit* Edt_CodEmbalagem;
    QLineEdit* Edt_DsEmbalagem;
    QAbstractButton* SB_PesqEmbalagem;
    QAbstractButton* SB_CadEmbalagem;
    TFCadClienteCFOPNaoImportarQtdePecas* CFOP;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    QWidget* montaConteudo();
    QWidget* montaProdutos(QWidget* pai);
    QWidget* montaEmbalagem();
    QWidget* montaCFOP();
    bool naEmbalagem() const;
    void mostraDescricaoConteudo();
    void abreEmbalagens();
    void mostraEmbalagemSelecionada();
    void escolheEmbalagem(const QString& classe);
    void gravaEmbalagem(const QString& tipo);
    void trocaAba();
    void abreAbaVisivel();
    QString m_cliente;
    // Incluir pressed on "Embalagem": the edits take a packaging to link.
    bool m_incluindoEmbalagem = false;
    // The client and content whose packagings are listed, and the client of the CFOP list.
    QStringList m_embalagensDe;
    QString m_cfopDe;
};
