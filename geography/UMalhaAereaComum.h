#pragma once

// Pieces the air-network screens share: the via and carrier lookups and the list of operators
// responsible for a closing (of a via or of a flight), kept through its record procedure as soon
// as an operator is added or removed.

#include <QGroupBox>
#include <QString>
#include <QVariant>

class QComboBox;
class QPushButton;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

// "Pesquisa de vias": answers the chosen via (RetornoPesquisa1; its SEFAZ window in 2 and 3),
// empty when cancelled.
QString PesquisaViaMalha(QWidget* dono);
// "Pesquisa de transportadoras": answers the carrier's code (RetornoPesquisa1, its name in 2),
// empty when cancelled.
QString PesquisaTransportadoraMalha(QWidget* dono);
// The carrier's name, empty when no carrier has that code.
QString NomeTransportadoraMalha(const QString& sigla);

// Code lists of the flight screen: each item "<text> - (NNN)" (the id's last three digits) keeps
// the whole id as its data, so that no id is read back from its text; " << VAZIO >> (000)"
// (data 0) stands for none. The items come from one query of two columns, id and text.
inline const QString kItemVazio = QStringLiteral(" << VAZIO >> (000)");
void PreencheListaCodigos(QComboBox* lista, const QString& sql, bool comVazio);
// Selects the first item of the id (null counts as 0); keeps the selection when none has it.
void SelecionaCodigo(QComboBox* lista, const QVariant& id);
// The id of the selected item; null for " << VAZIO >> (000)" or no selection.
QVariant CodigoSelecionado(const QComboBox* lista);

// The request lines of the shipment orientation sheet for an origin and "S", "N" or "T".
QStringList LinhasPlanilhaOrientacao(const QString& origem, const QString& preferencial);

// "Responsável pelo Fechamento": the operators of one via or flight (the key), with Incluir
// (the operator lookup) and Excluir (the selected row). Usable only while the owner is being
// included or changed and the key exists.
class TResponsaveisFechamento : public QGroupBox {
    Q_OBJECT
public:
    struct Config {
        QString tabela;       // the link table, e.g. "dbo.malha_aerea_via_operador"
        QString colunaChave;  // its column of the owner's key
        QString procedimento; // called as (tipo, key, company group, registration number)
    };
    TResponsaveisFechamento(QWidget* pai, Config config);

    // The owner shown (null: none) and whether it is being included or changed.
    void DefineChave(const QVariant& chave);
    void Habilita(bool emEdicao);
    void IncluirClick();
    void ExcluirClick();

    korv::db::Dataset* Qry_Responsaveis;
    korv::ui::DBGrid* Grid_Responsaveis;
    QPushButton* Btn_IncluirResponsavel;
    QPushButton* Btn_ExcluirResponsavel;

private:
    void le();
    void atualizaBotoes();

    Config m_config;
    QVariant m_chave;
    bool m_emEdicao = false;
};
