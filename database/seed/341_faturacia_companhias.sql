-- The airlines whose invoice files the forwarder reads (EDI > Importação > Financeiro > Fatura de
-- Transportadora): the file's layout is chosen by the carrier's code, and the check of the
-- imported invoice needs the carrier registered. They join the national airline group.
insert into dbo.transportadora (sigla, nome, id_grupotransportadora)
select v.sigla, v.nome, g.id_grupotransportadora
  from (values ('GOL', 'CIA AEREA GOL DEMONSTRACAO'),
               ('VRG', 'CIA AEREA VRG DEMONSTRACAO'),
               ('WZT', 'CIA AEREA WZT DEMONSTRACAO'),
               ('TAM', 'CIA AEREA TAM DEMONSTRACAO')) as v (sigla, nome)
  left join dbo.grupo_transportadora g on g.descricao = 'CIA AEREA NACIONAL'
on conflict (sigla) do nothing;
