#pragma once

// The services hub "Cadastro de Serviços": the one entry to a client's service configuration.
// At the top the tariff context (client tax id and name, tariff kind, client group, tariff
// model); below it the option list; under that a page where the screen of the chosen option runs
// embedded, borderless and filling the page. The hub is that context (ContextoServicos) and
// hands it to each screen it embeds; it knows the screens only by class name, through the form
// registry: an option whose screen is not built says so.
//
// Objects: edtCnpj, SB_PesqCNPJ, dbEdtRazaoSocial, cbbTpTarifa, EdtGrupoTarifa,
// SB_PesqGrupoCliente, cbbModTarifa, cbbOpcoesCadServicos, pgCtrl (page TabSheet1),
// Qry_Cliente, Stored_PesquisaTarifas.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/ui/Screen.h"
#include "tariffs/UContextoServicos.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QTabWidget;
class THubTelas;

namespace korv::db {
class Dataset;
class StoredProc;
}  // namespace korv::db

// An option of the hub: its text in the list and the class of its screen.
struct OpcaoServicos {
    QString texto;
    QString classe;
};

class TFServicos : public korv::ui::Form, public ContextoServicos {
    Q_OBJECT
public:
    explicit TFServicos(QWidget* parent = nullptr);
    ~TFServicos() override;

    // The options, in the order of the list.
    static const std::vector<OpcaoServicos>& Opcoes();
    // The screen embedded now (null before any option or when its screen is not available).
    QWidget* TelaAtual() const;

    // Handlers, in the order of the screen.
    void edtCnpjExit();
    void SB_PesqCNPJClick();
    void SB_PesqGrupoClienteClick();
    void cbbOpcoesCadServicosClick(int indice);

    // ContextoServicos.
    QString Cnpj() const override;
    void DefineCnpj(const QString& cnpj) override;
    QString NomeCliente() const override;
    QString LetraTipoTarifa() const override;
    void SelecionaTipoTarifa(const QString& letra) override;
    void LimpaTipoTarifa() override;
    QString Grupo() const override;
    void PreSelecionaGrupo(const QString& grupo) override;
    void PesquisaGrupo() override;
    QString TextoModelo() const override;
    void SelecionaModelo(int numero) override;

    QLineEdit* edtCnpj;
    QAbstractButton* SB_PesqCNPJ;
    QLineEdit* dbEdtRazaoSocial;
    QComboBox* cbbTpTarifa;
    QLineEdit* EdtGrupoTarifa;
    QAbstractButton* SB_PesqGrupoCliente;
    QComboBox* cbbModTarifa;
    QComboBox* cbbOpcoesCadServicos;
    QTabWidget* pgCtrl;
    QWidget* TabSheet1;
    korv::db::Dataset* Qry_Cliente;
    korv::db::StoredProc* Stored_PesquisaTarifas;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void montaTela();
    QWidget* montaContexto();
    void carregaModelos();
    void acao(const std::function<void()>& handler);

    QString m_grupoPreSelecionado;
    THubTelas* m_pagina = nullptr;
};
