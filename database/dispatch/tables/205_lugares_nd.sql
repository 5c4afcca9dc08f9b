-- Index of the locality look-up of a note's route: the paying client's route exceptions for one
-- end (the primary key leads with the cities, which the look-up does not know in advance when a
-- criterion is inverse).
create index cidade_cliente_localizacao_excecao_cliente
    on dbo.cidade_cliente_localizacao_excecao (cod_cnpj_cpf, aplica_origem_destino);
