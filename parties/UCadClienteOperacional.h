#pragma once

// Two pages of the client screen's operational tab whose lists are written at once, each by its
// own record procedure, while the client is being typed: "Monitoramento" (the users who follow
// the client on the control panel and on the cargo list) and "Configurações" (the client's
// configuration types, listed for every client billed under its billing party). Each list is
// read when its page is shown, and again when another client is shown on it.

#include <QWidget>

class QAbstractButton;
class QComboBox;
class TFCadCliente;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TMonitoramentoCliente : public QWidget {
    Q_OBJECT
public:
    TMonitoramentoCliente(TFCadCliente& tela, QWidget* parent);

    // The page is shown, or another client row is shown on it.
    void Mostra();
    // The add and remove buttons follow the screen's plain controls.
    void Habilita(bool habilitado);

    struct Responsaveis {
        QComboBox* Usuarios;
        QAbstractButton* Incluir;
        QAbstractButton* Excluir;
        korv::db::Dataset* Qry;
        korv::ui::DBGrid* Grade;
        QString procedimento;
    };
    Responsaveis Painel;
    Responsaveis RelacaoCarga;

private:
    QWidget* montaResponsaveis(Responsaveis& lista, const QString& sufixo, const QString& titulo,
                               const QString& tabela, const QString& procedimento);
    void grava(Responsaveis& lista, const QString& tipo, const QString& usuario);
    void abre(Responsaveis& lista);
    TFCadCliente& m_tela;
    QString m_mostrado;
};

class TConfiguracoesCliente : public QWidget {
    Q_OBJECT
public:
    TConfiguracoesCliente(TFCadCliente& tela, QWidget* parent);

    void Mostra();
    void Habilita(bool habilitado);

    QComboBox* cbTipoConfiguracao;
    QAbstractButton* Bit_IncluiConfiguracao;
    QAbstractButton* Bit_ExcluiConfiguracao;
    korv::db::Dataset* Qry_Configuracao;
    korv::ui::DBGrid* Grade_Configuracao;

private:
    void grava(const QString& tipo, const QString& cliente, int configuracao);
    void inclui();
    void exclui();
    void abre();
    TFCadCliente& m_tela;
    QString m_cobranca;
    bool m_tiposLidos = false;
};
