#pragma once

// The named buttons and check boxes beside the client screen's lists.

#include <QCheckBox>
#include <QPushButton>

inline QPushButton* BotaoLista(QWidget* pai, const QString& nome, const QString& legenda)
{
    auto* botao = new QPushButton(legenda, pai);
    botao->setObjectName(nome);
    return botao;
}

inline QCheckBox* MarcaLista(QWidget* pai, const QString& nome, const QString& legenda)
{
    auto* marca = new QCheckBox(legenda, pai);
    marca->setObjectName(nome);
    return marca;
}
