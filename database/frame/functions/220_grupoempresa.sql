-- Company groups: the record procedure of a group (its code given unless typed, its document
-- counters never lowered by a save), the next dispatch-note and invoice numbers taken
-- atomically, the capacities and the group's cost figures per capacity, the client insurance
-- policies, and the history of the group's changes.

-- Records a save of a company group with the row it writes, stamped with the bound user: the
-- program's role writes this history only through here.
create function dbo.registra_alteracao_grupoempresa(linha dbo.grupoempresa)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_usuario();
  insert into dbo.grupoempresa_alteracoes (usuario_alteracao, linha)
  values (dbo.usuario_carimbo(null), registra_alteracao_grupoempresa.linha);
end;
$$;

-- Checks and completes a group before it is written: a new group without a code takes the
-- next one; a change keeps the document counters at least where other clerks have taken them
-- since the row was read (the row is locked, so no number is taken meanwhile).
create function dbo.valida_grupoempresa(tipo varchar, linha dbo.grupoempresa)
returns dbo.grupoempresa
language plpgsql as $$
declare
  atual record;
begin
  if tipo = 'E' then
    return linha;
  end if;
  if coalesce(btrim(linha.nome), '') = '' or coalesce(btrim(linha.sigla), '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  linha.sigla := upper(btrim(linha.sigla));
  if tipo = 'I' then
    if linha.codigo is null or linha.codigo = 0 then
      lock table dbo.grupoempresa in share row exclusive mode;
      select coalesce(max(g.codigo), 0) + 1 into linha.codigo from dbo.grupoempresa g;
    end if;
  else
    select g.numero_nd, g.nr_fatura into atual from dbo.grupoempresa g where g.codigo = linha.codigo for update;
    if found then
      linha.numero_nd := greatest(atual.numero_nd, coalesce(linha.numero_nd, atual.numero_nd));
      linha.nr_fatura := greatest(atual.nr_fatura, coalesce(linha.nr_fatura, atual.nr_fatura));
    end if;
  end if;
  -- The history keeps the row as this save writes it.
  perform dbo.registra_alteracao_grupoempresa(linha);
  return linha;
end;
$$;

select dbo.cria_stored_iae('dbo.grupoempresa', 'retornacod', 'Grupo de empresa');

-- The next dispatch-note number of a group, taken in one statement: two clerks never get the
-- same number.
create function dbo.proxima_nd(cod_grupoempresa integer)
returns integer
language sql as $$
  update dbo.grupoempresa g set numero_nd = g.numero_nd + 1 where g.codigo = $1 returning g.numero_nd - 1
$$;

-- The same for the next invoice number; with `quantas`, the first of that many consecutive numbers.
create function dbo.proxima_fatura(cod_grupoempresa integer, quantas integer default 1)
returns integer
language sql as $$
  update dbo.grupoempresa g set nr_fatura = g.nr_fatura + $2 where g.codigo = $1 returning g.nr_fatura - $2
$$;

-- The recorded changes of a group, newest first, under the captions of the history grid: each
-- saved row with its city and state by name and its flags as "S"/"N".
create function dbo.stored_fk_grupoempresa_alteracoes(codigo integer)
returns table ("ID" bigint, "DT. Alteração" timestamp, "Usuário Alteração" varchar, "Código" integer,
               "Nome" varchar, "Sigla" varchar, "Log." varchar, "Endereço" varchar, "Nr." varchar,
               "Complemento" varchar, "Bairro" varchar, "Cidade" varchar, "Cidade_1" varchar, "CEP" varchar,
               "CGC" varchar, "Insc. Estadual" varchar, "Fone Residencial" varchar, "Fone Comercial" varchar,
               "Celular" varchar, "BIP" varchar, "E-Mail" varchar, "FAX" varchar, "Seguradora" varchar,
               "Apólice" varchar, "Custo Ajudante" numeric(19,4), "Custo Motorista" numeric(19,4),
               "Custo Conferente" numeric(19,4), "Custo Avulso" numeric(19,4), "Alíquota ISS" numeric(19,4),
               "Apresentar Valor" varchar, "Modelo de Impressão de Romaneios" varchar, "Próxima ND" integer,
               "Próxima Fatura" integer, "Série de NF" varchar, "Série de CTA" varchar, "Série de CTR" varchar,
               "Permite faturar com NDs de outros Grupos" varchar, "Impressão de CTA" varchar,
               "Impressão de CTR" varchar, "URL Relatórios" varchar, "Grp.Consol.CT-e" integer)
language sql stable as $$
  select a.id, a.dt_alteracao, a.usuario_alteracao, (a.linha).codigo, (a.linha).nome, (a.linha).sigla,
         (a.linha).endereco_log, (a.linha).endereco, (a.linha).endereco_nr, (a.linha).endereco_compl,
         (a.linha).bairro, c.descricao, c.sig_estado, (a.linha).cep, (a.linha).cgc, (a.linha).insc_est,
         (a.linha).fone_res, (a.linha).fone_com, (a.linha).celular, (a.linha).bip, (a.linha).mail, (a.linha).fax,
         (a.linha).seguradora, (a.linha).apolice, (a.linha).cus_ajudante, (a.linha).cus_motorista,
         (a.linha).cus_conferente, (a.linha).cus_avulso, (a.linha).aliquota_iss, (a.linha).apresentar_valor,
         (a.linha).imp_rol_matricial, (a.linha).numero_nd, (a.linha).nr_fatura, (a.linha).serie_nf,
         (a.linha).serie_cta, (a.linha).serie_ctr,
         case when (a.linha).permite_inclusao_em_fatura_com_nds_de_outro_grupo then 'S' else 'N' end::varchar,
         (a.linha).modelo_cta, (a.linha).modelo_ctrc, (a.linha).relatorio,
         (a.linha).cod_grupoempresa_emissor_cte_korvelta
    from dbo.grupoempresa_alteracoes a
    left join dbo.cidade c on c.codigo = (a.linha).cod_cidade
   where (a.linha).codigo = $1
   order by a.id desc
$$;

-- Saves a capacity; retornaquant gives it back.
create function dbo.stored_iae_capacidade(tipo varchar(1), quant integer, out retornaquant integer)
language plpgsql as $$
begin
  if stored_iae_capacidade.tipo = 'E' then
    delete from dbo.capacidade c where c.quantidade = stored_iae_capacidade.quant;
  elsif stored_iae_capacidade.tipo in ('I', 'A') then
    if coalesce(stored_iae_capacidade.quant, 0) <= 0 then
      raise exception 'Informe a capacidade.';
    end if;
    insert into dbo.capacidade (quantidade) values (stored_iae_capacidade.quant) on conflict do nothing;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_capacidade.tipo;
  end if;
  retornaquant := stored_iae_capacidade.quant;
end;
$$;

-- Whether a capacity exists ("SIM" or "NÃO"); the key goes as "codigo", as in every check of
-- an integer key.
create function dbo.stored_fk_capacidade(codigo integer, out retorna varchar)
language sql stable as $$
  select case when exists (select 1 from dbo.capacidade c where c.quantidade = $1) then 'SIM' else 'NÃO' end
$$;

-- Saves the cost figures of a group for one capacity; gives back the group and the capacity.
create function dbo.stored_iae_grupoempresacapacidade(tipo varchar(1), cod_grupoempresa integer,
                                                      quant_capacidade integer, drop_size integer,
                                                      vl_operacao numeric, vl_tonelada numeric, vl_minimo numeric,
                                                      vl_maximo numeric, vl_kmtonelada numeric,
                                                      session varchar(50) default null,
                                                      acao_web varchar(1) default null,
                                                      inout retornacod integer default null,
                                                      inout retornaquant integer default null)
language plpgsql as $$
begin
  retornacod := stored_iae_grupoempresacapacidade.cod_grupoempresa;
  retornaquant := stored_iae_grupoempresacapacidade.quant_capacidade;
  if stored_iae_grupoempresacapacidade.tipo = 'E' then
    delete from dbo.grupoempresacapacidade c
     where c.cod_grupoempresa = stored_iae_grupoempresacapacidade.cod_grupoempresa
       and c.quant_capacidade = stored_iae_grupoempresacapacidade.quant_capacidade;
    return;
  end if;
  if stored_iae_grupoempresacapacidade.quant_capacidade is null or stored_iae_grupoempresacapacidade.drop_size is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if stored_iae_grupoempresacapacidade.tipo = 'I' then
    insert into dbo.grupoempresacapacidade (cod_grupoempresa, quant_capacidade, drop_size, vl_operacao, vl_tonelada,
                                            vl_minimo, vl_maximo, vl_kmtonelada)
    values (stored_iae_grupoempresacapacidade.cod_grupoempresa, stored_iae_grupoempresacapacidade.quant_capacidade,
            stored_iae_grupoempresacapacidade.drop_size, coalesce(stored_iae_grupoempresacapacidade.vl_operacao, 0),
            coalesce(stored_iae_grupoempresacapacidade.vl_tonelada, 0),
            coalesce(stored_iae_grupoempresacapacidade.vl_minimo, 0),
            coalesce(stored_iae_grupoempresacapacidade.vl_maximo, 0),
            coalesce(stored_iae_grupoempresacapacidade.vl_kmtonelada, 0));
  elsif stored_iae_grupoempresacapacidade.tipo = 'A' then
    update dbo.grupoempresacapacidade c
       set drop_size = stored_iae_grupoempresacapacidade.drop_size,
           vl_operacao = coalesce(stored_iae_grupoempresacapacidade.vl_operacao, 0),
           vl_tonelada = coalesce(stored_iae_grupoempresacapacidade.vl_tonelada, 0),
           vl_minimo = coalesce(stored_iae_grupoempresacapacidade.vl_minimo, 0),
           vl_maximo = coalesce(stored_iae_grupoempresacapacidade.vl_maximo, 0),
           vl_kmtonelada = coalesce(stored_iae_grupoempresacapacidade.vl_kmtonelada, 0)
     where c.cod_grupoempresa = stored_iae_grupoempresacapacidade.cod_grupoempresa
       and c.quant_capacidade = stored_iae_grupoempresacapacidade.quant_capacidade;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_grupoempresacapacidade.tipo;
  end if;
end;
$$;

-- Adds ("I") or removes ("E", by id) the policy of a client at a branch.
create function dbo.stored_iae_grupoempresa_seguradora_apolice_cliente(tipo varchar(1), id integer,
                                                                       cod_grupoempresa integer,
                                                                       id_seguradora_apolice integer,
                                                                       cnpj_cliente varchar(14), modal varchar(1))
returns void
language plpgsql as $$
begin
  if stored_iae_grupoempresa_seguradora_apolice_cliente.tipo = 'E' then
    delete from dbo.grupoempresa_seguradora_apolice_cliente c where c.id = stored_iae_grupoempresa_seguradora_apolice_cliente.id;
  elsif stored_iae_grupoempresa_seguradora_apolice_cliente.tipo = 'I' then
    if coalesce(btrim(stored_iae_grupoempresa_seguradora_apolice_cliente.cnpj_cliente), '') = '' then
      raise exception 'Informe o CNPJ / CPF do cliente.';
    end if;
    insert into dbo.grupoempresa_seguradora_apolice_cliente (cod_grupoempresa, id_seguradora_apolice, cnpj_cliente, modal)
    values (stored_iae_grupoempresa_seguradora_apolice_cliente.cod_grupoempresa,
            stored_iae_grupoempresa_seguradora_apolice_cliente.id_seguradora_apolice,
            btrim(stored_iae_grupoempresa_seguradora_apolice_cliente.cnpj_cliente),
            stored_iae_grupoempresa_seguradora_apolice_cliente.modal);
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_grupoempresa_seguradora_apolice_cliente.tipo;
  end if;
end;
$$;
