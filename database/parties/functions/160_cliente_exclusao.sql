-- Deleting a client: what keeps it, and what moves to the rest of its company.

-- The rows of other records that name the client, one text per kind with its count, in the
-- words of the refusal: billing party of other clients, payer exception on other clients'
-- lists, dispatch notes, freight services, surcharge sets of its tariffs and their exceptions,
-- bank outposts of other clients. Empty when nothing names it.
create function dbo.referencias_cliente(codigo_cnpj_cpf varchar(14)) returns text[]
language plpgsql stable as $$
declare
  chave varchar(14) := btrim(referencias_cliente.codigo_cnpj_cpf);
  achados text[] := '{}';
  quantos bigint;
begin
  select count(*) into quantos from dbo.cliente c
   where c.cod_cnpj_cpf_cob = chave and c.codigo_cnpj_cpf <> chave;
  if quantos > 0 then
    achados := achados || format('cobrança de outros clientes (%s)', quantos);
  end if;
  select count(*) into quantos from dbo.cliente_pagador_excecao p
   where p.codigo_cnpj_cpf_excecao = chave and p.codigo_cnpj_cpf <> chave;
  if quantos > 0 then
    achados := achados || format('pagador exceção de outros clientes (%s)', quantos);
  end if;
  -- One question per party column, each answered by its own index where it has one.
  select (select count(*) from dbo.nota_despacho n where n.rem_cod_cnpj_cpf = chave)
       + (select count(*) from dbo.nota_despacho n where n.dest_cod_cnpj_cpf = chave and n.rem_cod_cnpj_cpf <> chave)
       + (select count(*) from dbo.nota_despacho n
           where chave in (n.ter_cod_cnpj_cpf, n.local_coleta_cod_cnpj_cpf, n.local_entrega_cod_cnpj_cpf)
             and chave is distinct from n.rem_cod_cnpj_cpf and chave is distinct from n.dest_cod_cnpj_cpf)
    into quantos;
  if quantos > 0 then
    achados := achados || format('notas de despacho (%s)', quantos);
  end if;
  select count(*) into quantos from dbo.servico s where s.cd_cnpj_cpf = chave;
  if quantos > 0 then
    achados := achados || format('serviços (%s)', quantos);
  end if;
  select (select count(*) from dbo.tarifa_generalidade t where t.cod_cnpj_cpf = chave)
       + (select count(*) from dbo.tarifa_generalidade_excessao_siglaaerea t where t.cd_cnpj_cpf = chave)
       + (select count(*) from dbo.tarifa_generalidade_excessao_redespacho t where t.cod_cnpj_cpf = chave)
    into quantos;
  if quantos > 0 then
    achados := achados || format('generalidades de tarifas (%s)', quantos);
  end if;
  select count(*) into quantos from dbo.cliente_pab p
   where p.cod_cnpj_cpf_matriz = chave and p.cod_cnpj_cpf <> chave;
  if quantos > 0 then
    achados := achados || format('P.A.B. de outros clientes (%s)', quantos);
  end if;
  return achados;
end;
$$;

-- Deletes a client that nothing else names, or refuses with what names it. The rows that are
-- the client's alone go with it; the lists its company shares by CNPJ root (billing clerks,
-- banks of its invoices, the company groups that serve it) pass to the remaining establishment
-- of lowest tax id, so that deleting one establishment does not take them from the others.
create function dbo.exclui_cliente(codigo_cnpj_cpf varchar(14)) returns void
language plpgsql as $$
declare
  chave varchar(14) := btrim(exclui_cliente.codigo_cnpj_cpf);
  referencias text[];
  herdeiro varchar(14);
begin
  perform 1 from dbo.cliente c where c.codigo_cnpj_cpf = chave for update;
  if not found then
    raise exception 'Cliente não cadastrado(a).';
  end if;
  referencias := dbo.referencias_cliente(chave);
  if cardinality(referencias) > 0 then
    raise exception 'O cliente % não pode ser excluído, pois está em uso: %.', chave, array_to_string(referencias, ', ');
  end if;

  select c.codigo_cnpj_cpf into herdeiro from dbo.cliente c
   where dbo.radical_cnpj(c.codigo_cnpj_cpf) = dbo.radical_cnpj(chave) and c.codigo_cnpj_cpf <> chave
   order by c.codigo_cnpj_cpf limit 1;
  if herdeiro is not null then
    insert into dbo.cliente_faturista (codigo_cnpj_cpf, cod_grupoempresa, usuario)
    select herdeiro, f.cod_grupoempresa, f.usuario from dbo.cliente_faturista f where f.codigo_cnpj_cpf = chave
    on conflict do nothing;
    insert into dbo.cliente_banco_fatura (codigo_cnpj_cpf, sig_banco, dt_hora, usuario)
    select herdeiro, b.sig_banco, b.dt_hora, b.usuario from dbo.cliente_banco_fatura b where b.codigo_cnpj_cpf = chave
    on conflict do nothing;
    insert into dbo.grupoempresacliente (codigo, codigo_cnpj_cpf, ativa_radical, identificador, nr_proxima_fatura,
                                         tp_aplicand)
    select g.codigo, herdeiro, g.ativa_radical, g.identificador, g.nr_proxima_fatura, g.tp_aplicand
      from dbo.grupoempresacliente g where g.codigo_cnpj_cpf = chave and g.ativa_radical
    on conflict do nothing;
  end if;
  delete from dbo.cliente c where c.codigo_cnpj_cpf = chave;
end;
$$;
