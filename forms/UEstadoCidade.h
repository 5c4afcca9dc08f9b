#pragma once

// The state and city of an address, typed in two plain edits that stand for the record's city
// code: the state sigla, the city name, and the lookup buttons beside them. A state left with a
// text must exist ("Sigla do Estado não Existe."); a city left with a text must exist in that
// state ("Descrição da Cidade não Existe, com esse Estado.") and its code goes into the record;
// a city left empty empties the code. A city is typed (or looked up) only under a state. The
// edits show the city of the record's code whenever the record changes state or row. The
// handlers act only while the record is inserted or changed. forms/README.md shows its use.

#include <QString>
#include <QWidget>

class QAbstractButton;
class QLineEdit;

namespace korv::db {
class Dataset;
}

struct ConfigEstadoCidade {
    // The record's field that holds the city code.
    QString campoCidade;
    // Object names: Edt_Estado<sufixo>, Edt_Cidade<sufixo>, SB_PesqEstado<sufixo> (unless
    // botaoEstado names it), SB_PesqCidade<sufixo>.
    QString sufixo = {};
    QString botaoEstado = {};
    // The icon of the two refusals (MB_ICON... of the message box).
    int icone = 0x40;
    // The city lookup lists only the cities of the typed state (otherwise those of every state).
    bool cidadesDoEstado = false;
};

class TEstadoCidade : public QWidget {
    Q_OBJECT
public:
    TEstadoCidade(QWidget* pai, korv::db::Dataset& registro, const ConfigEstadoCidade& config);

    QString Estado() const;
    QString Cidade() const;
    // Shows the city of the record's code (both edits empty without a row or a known code).
    void Mostra();
    // Puts a city found elsewhere (a postal code, another address): its code (0 or less: none,
    // the field becomes null), name and state.
    void Preenche(int codigo, const QString& nome, const QString& uf);
    // Fills the code from the typed city name and state, as leaving the city edit does.
    void ConfereCidade();
    // Refuses a save (required-fields warning and silent abort) while either edit is empty.
    void ExigePreenchidos();

    QLineEdit* Edt_Estado;
    QLineEdit* Edt_Cidade;
    QAbstractButton* SB_PesqEstado;
    QAbstractButton* SB_PesqCidade;

signals:
    // A state left with an existing sigla.
    void estadoConferido(const QString& uf);
    // The state lookup answered (an empty sigla when cancelled).
    void estadoEscolhido(const QString& uf);
    // The city lookup chose a city.
    void cidadeEscolhida(int codigo, const QString& nome, const QString& uf);

private:
    bool editando() const;
    void atualiza();
    void saiEstado();
    void pesquisaEstado();
    void pesquisaCidade();
    void recusa(QLineEdit* edit, const QString& mensagem);

    korv::db::Dataset& m_registro;
    ConfigEstadoCidade m_config;
    struct CidadeLida {
        QString codigo;
        QString nome;
        QString uf;
    } m_cidadeLida;
};
