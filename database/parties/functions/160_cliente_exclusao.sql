-- Deleting a client: what keeps it, and what moves to the rest of its company.

-- The rows of other records that name the client (dbo.cliente_referencia), one text per kind
-- with its count, in the words of the refusal. Empty when nothing names it. Each table is asked
-- once, for all its columns at once, so a row naming the client twice counts once.
create function dbo.referencias_cliente(codigo_cnpj_cpf varchar(14)) returns text[]
language plpgsql stable as $$
declare
  chave varchar(14) := btrim(referencias_cliente.codigo_cnpj_cpf);
  achados text[] := '{}';
  tipo record;
  origem record;
  quantos bigint;
  soma bigint;
begin
  for tipo in select r.descricao from dbo.cliente_referencia r group by r.descricao order by min(r.ordem), r.descricao loop
    soma := 0;
    for origem in select r.tabela, r.colunas, r.coluna_dono from dbo.cliente_referencia r
                   where r.descricao = tipo.descricao order by r.tabela loop
      execute format('select count(*) from dbo.%I t where (%s)%s', origem.tabela,
                     (select string_agg(format('t.%I = $1', c), ' or ') from unnest(origem.colunas) c),
                     case when origem.coluna_dono is null then ''
                          else format(' and t.%I is distinct from $1', origem.coluna_dono) end)
        into quantos using chave;
      soma := soma + quantos;
    end loop;
    if soma > 0 then
      achados := achados || format('%s (%s)', tipo.descricao, soma);
    end if;
  end loop;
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
