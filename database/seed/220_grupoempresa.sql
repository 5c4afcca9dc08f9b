-- Capacities, insurers and the document numbers of the demo company groups.
insert into dbo.capacidade (quantidade) values (1000), (3000), (6000), (12000);

insert into dbo.seguradora (ds_seguradora) values ('SEGURADORA ATLÂNTICA'), ('PORTO CARGAS SEGUROS');
insert into dbo.seguradora_apolice (id_seguradora, apolice, dt_validade, corretora)
select s.id_seguradora, a.apolice, a.validade, a.corretora
  from (values ('SEGURADORA ATLÂNTICA', '10.54.0001', timestamp '2027-12-31', 'CORRETORA PAULISTA DE SEGUROS'),
               ('SEGURADORA ATLÂNTICA', '10.54.0002', timestamp '2027-12-31', 'CORRETORA PAULISTA DE SEGUROS'),
               ('PORTO CARGAS SEGUROS', 'PC-77120', timestamp '2027-06-30', null)) a (seguradora, apolice, validade, corretora)
  join dbo.seguradora s on s.ds_seguradora = a.seguradora;

update dbo.grupoempresa set numero_nd = 1001, nr_fatura = 501, serie_nf = '1', serie_cta = '1', serie_ctr = '1';
