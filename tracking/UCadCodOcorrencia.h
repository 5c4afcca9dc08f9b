#pragma once

// "Cadastro de Códigos de Ocorrência": what each occurrence code says (theme, responsibility,
// providence, charging, department, handheld and web texts, notification, solutions allowed),
// the types it belongs to, the data its records must supply, and its change log. A code is
// never deleted; "Desabilitar" puts it out of use. Types and required data are written at once
// by their own procedures, apart from Gravar.

#include "forms/UCadModel.h"

class QComboBox;
class TRestricoesCodOcorrencia;
class QPushButton;
namespace korv::ui {
class DBGrid;
}

class TFCadCodOcorrencia : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCodOcorrencia(QWidget* parent = nullptr);

    void ExcluirClick() override;
    void SB_CadTpMotivoClick();
    void SB_CadDadosRequeridosClick();
    void Incluir1Click();
    void Excluir1Click();
    void Incluir2Click();
    void Excluir2Click();

    QComboBox* cbTipoOcorrencia;
    QComboBox* cbDadosRequeridos;
    QPushButton* Incluir1;
    QPushButton* Excluir1;
    QPushButton* Incluir2;
    QPushButton* Excluir2;
    korv::db::Dataset* QryTipos;
    korv::db::Dataset* QryDados;
    korv::db::Dataset* QryLog;
    korv::db::Dataset* QryLogTipos;
    korv::db::Dataset* QryLogDados;
    korv::db::Dataset* QryDepartamentos;
    TRestricoesCodOcorrencia* Restricoes = nullptr;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    QWidget* montaCadastro();
    QWidget* montaConfiguracoes();
    QWidget* montaConfiguracao(const QString& nome, const QString& titulo, QComboBox* lista, QWidget* catalogo,
                               QPushButton* incluir, QPushButton* excluir, QWidget* grade, korv::db::Dataset* log,
                               const QString& descricao);
    void preencheListas();
    void habilitaProvidencia();
    QString codigoAtual() const;
    void tipo(const QString& acao, const korv::db::Variant& id);
    void dado(const QString& acao, const korv::db::Variant& id);
};
