-- Demo surcharge models: two vias of the air network, a set for the interior, and the air
-- tariff of the Campinas distributor priced with the standard set between capitals and with the
-- interior set when the delivery is in the interior.
insert into dbo.malha_aerea_via (sig_via, ds_via) values ('GRU', 'VIA GUARULHOS'), ('BSB', 'VIA BRASILIA')
on conflict (sig_via) do nothing;

insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa, desativar, ordem)
values ('PAD', 2, 'GENERALIDADE INTERIOR', 'T', 'N', 2)
on conflict do nothing;

insert into dbo.tarifa_generalidade (cod_cnpj_cpf, tipo_tarifa, sig_tarifa, mod_tarifa, loc_origem, loc_destino,
                                     sig_generalidade, mod_generalidade)
values ('33987654000100', 'A', 'PAD', 1, 'C', 'C', 'PAD', 1),
       ('33987654000100', 'A', 'PAD', 1, 'C', 'I', 'PAD', 2),
       ('33987654000100', 'A', 'PAD', 1, 'I', 'I', 'PAD', 2);
