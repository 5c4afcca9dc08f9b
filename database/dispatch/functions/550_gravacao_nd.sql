-- What the save of a dispatch note (ND) runs in the database besides the record procedures: the
-- check of notes that already carry a transport document, the removal of the old rows of a
-- changed note, the realisation of the linked pick-up and the mark of issues by billing users.
-- The save runs all of its writes in one transaction, so these functions take part in it.

-- Whether an ND may be saved with the total freight `valor_tot_frete_nd`: a note that already has
-- a road or air transport document keeps the freight that document was issued with. A new note
-- (no such row) and an unchanged total are always allowed. `tipo` is kept for the callers that
-- pass it and is not used.
create function dbo.permiteeditarnddoctofiscal(
  cod_grupoempresa integer, numero_nd integer, valor_tot_frete_nd numeric(19,4), tipo integer,
  out ret_permite_editar_nd boolean, out ret_msg varchar(255))
language plpgsql stable as $$
declare
  nota dbo.nota_despacho;
begin
  ret_permite_editar_nd := true;
  ret_msg := null;
  select * into nota from dbo.nota_despacho nd
   where nd.cod_grupoempresa = permiteeditarnddoctofiscal.cod_grupoempresa
     and nd.numero_nd = permiteeditarnddoctofiscal.numero_nd;
  if not found then
    return;
  end if;
  if (nota.ext_cod_ctrc is not null or nullif(btrim(nota.ext_cod_house), '') is not null)
     and coalesce(nota.valor_tot_frete_nd, 0) <> coalesce(permiteeditarnddoctofiscal.valor_tot_frete_nd, 0) then
    ret_permite_editar_nd := false;
    ret_msg := format('A ND %s já possui documento de transporte (%s). O valor do frete não pode ser alterado.',
                  dbo.chave_nd_texto(nota.cod_grupoempresa, nota.numero_nd),
                  coalesce('CT-e Rod. ' || nota.ext_cod_ctrc::text, 'CT-e Aer. ' || btrim(nota.ext_cod_house)));
  end if;
end;
$$;

-- Removes every NF and cubage row of a changed ND before its current rows are written again.
create function dbo.stored_exclui_detalhes_nd(grupo integer, numero integer)
returns void
language plpgsql as $$
begin
  perform dbo.trava_nota_despacho(grupo, numero);
  delete from dbo.nota_despacho_cubagem c where c.cod_grupoempresa = grupo and c.numero_nd = numero;
  delete from dbo.nota_despacho_notafiscal n where n.cod_grupoempresa = grupo and n.numero_nd = numero;
end;
$$;

-- Closes the open pick-up ("L") that an ND was issued for: carried out ("E") at `realizada`.
-- Answers whether it was closed now; a pick-up already carried out or cancelled is left alone.
create function dbo.realiza_coleta_nd(grupo integer, numero integer, realizada timestamp)
returns boolean
language plpgsql as $$
begin
  if realizada is null then
    raise exception 'Por favor verifique as informações de Data/Hora de Realização da Coleta !';
  end if;
  update dbo.coleta c set status = 'E', data_hora_realizada = realizada, acao_web = 'N'
   where c.cod_grupoempresa = grupo and c.numero_coleta = numero and c.status = 'L';
  return found;
end;
$$;

-- Issues of an ND with freight by users whose function (1 or 3) marks them: the session's reason
-- of change becomes reason 2 of type 1, and the row goes through the web publication marks
-- (tag 0 and web action "I", then tag 1 and "N"). Answers whether the ND was marked.
create function dbo.marca_emissao_funcao_nd(grupo integer, numero integer, usuario varchar(10),
                                            grupo_usuario integer)
returns boolean
language plpgsql as $$
begin
  if not exists (select 1 from dbo.modulousua m
                  where m.cod_grupoempresa = grupo_usuario and upper(m.usuario) = upper(marca_emissao_funcao_nd.usuario)
                    and m.id_funcao in (1, 3))
     or not exists (select 1 from dbo.nota_despacho nd
                     where nd.cod_grupoempresa = grupo and nd.numero_nd = numero and nd.valor_tot_frete_nd > 0) then
    return false;
  end if;
  create temp table if not exists usuario (
    nome varchar(10), observacao varchar(500), id_motivo integer, id_tp_motivo integer,
    cod_grupoempresa integer, numero_nd integer, cod_grupoempresa_nd integer);
  update pg_temp.usuario set id_motivo = 2, id_tp_motivo = 1, observacao = null;
  update dbo.nota_despacho nd set tag = '0', acao_web = 'I' where nd.cod_grupoempresa = grupo and nd.numero_nd = numero;
  update dbo.nota_despacho nd set tag = '1', acao_web = 'N' where nd.cod_grupoempresa = grupo and nd.numero_nd = numero;
  return true;
end;
$$;

-- Ties a service complement (`cod_grupoempresa_compl`/`numero_nd_compl`) to the ND it
-- complements: the complement names that ND as its origin. 'E' unties it. Both notes must exist
-- and a note may not complement itself.
create function dbo.stored_iae_nota_despacho_complemento(
  tipo varchar(1), cod_grupoempresa integer, numero_nd integer, cod_grupoempresa_compl integer,
  numero_nd_compl integer)
returns void
language plpgsql as $$
declare
  grupo integer := stored_iae_nota_despacho_complemento.cod_grupoempresa;
  numero integer := stored_iae_nota_despacho_complemento.numero_nd;
  grupo_compl integer := stored_iae_nota_despacho_complemento.cod_grupoempresa_compl;
  numero_compl integer := stored_iae_nota_despacho_complemento.numero_nd_compl;
begin
  if tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform dbo.trava_nota_despacho(grupo_compl, numero_compl);
  if tipo = 'E' then
    update dbo.nota_despacho nd set num_grupo_origem = null, num_nd_origem = null
     where nd.cod_grupoempresa = grupo_compl and nd.numero_nd = numero_compl;
    return;
  end if;
  if (grupo, numero) = (grupo_compl, numero_compl) then
    raise exception 'A ND de complemento não pode complementar a si mesma.';
  end if;
  if not exists (select 1 from dbo.nota_despacho nd where nd.cod_grupoempresa = grupo and nd.numero_nd = numero) then
    raise exception 'A ND selecionada não consta no sistema. Por favor verifique!!';
  end if;
  update dbo.nota_despacho nd set num_grupo_origem = grupo, num_nd_origem = numero
   where nd.cod_grupoempresa = grupo_compl and nd.numero_nd = numero_compl;
end;
$$;

-- Writes the cubage rows of an ND as new rows, in the order of `linhas`: a JSON array of objects
-- named by the columns of dbo.nota_despacho_cubagem (the key columns are the arguments'). Each
-- row goes through the row's record procedure, so its checks stand as for a row written alone.
create function dbo.grava_cubagens_nd(grupo integer, numero integer, linhas jsonb)
returns void
language plpgsql as $$
declare
  c dbo.nota_despacho_cubagem;
  ultima integer;
begin
  -- A row without a sequence takes the next one, counted here rather than looked up per row.
  select coalesce(max(x.sequencia_cubagem), 0) into ultima from dbo.nota_despacho_cubagem x
   where x.cod_grupoempresa = grupo and x.numero_nd = numero;
  for c in select r.* from jsonb_array_elements(coalesce(linhas, '[]')) with ordinality e(linha, ordem)
                     cross join lateral jsonb_populate_record(null::dbo.nota_despacho_cubagem, e.linha) r
            order by e.ordem loop
    c.sequencia_cubagem := coalesce(c.sequencia_cubagem, ultima + 1);
    ultima := greatest(ultima, c.sequencia_cubagem);
    perform dbo.stored_iae_nota_despacho_cubagem('I', grupo, numero, c.sequencia_cubagem, c.sig_cubagem, c.peso_real,
                                                 c.comprimento, c.altura, c.largura, c.qtde_volume, c.padrao_cubagem,
                                                 c.tot_peso_cubado, c.total_qtde_cub);
  end loop;
end;
$$;

-- Writes the NF rows of an ND as new rows, in the order of `linhas` (objects named by the columns
-- of dbo.nota_despacho_notafiscal), each through the row's record procedure. The first row it
-- refuses stops the rows: its refusal is the answer, empty when every row was written. The rows
-- before it are written; the caller's transaction decides what is kept.
create function dbo.grava_notas_fiscais_nd(grupo integer, numero integer, linhas jsonb)
returns varchar
language plpgsql as $$
declare
  n dbo.nota_despacho_notafiscal;
  recusa varchar(255);
  ultima integer;
begin
  select coalesce(max(x.sequencia_notafiscal), 0) into ultima from dbo.nota_despacho_notafiscal x
   where x.cod_grupoempresa = grupo and x.numero_nd = numero;
  for n in select r.* from jsonb_array_elements(coalesce(linhas, '[]')) with ordinality e(linha, ordem)
                     cross join lateral jsonb_populate_record(null::dbo.nota_despacho_notafiscal, e.linha) r
            order by e.ordem loop
    n.sequencia_notafiscal := coalesce(n.sequencia_notafiscal, ultima + 1);
    ultima := greatest(ultima, n.sequencia_notafiscal);
    select btrim(coalesce(s.ret_msg, '')) into recusa
      from dbo.stored_iae_nota_despacho_notafiscal('I', grupo, numero, n.sequencia_notafiscal, n.numero_notafiscal,
                                                   n.data_notafiscal, n.valor_notafiscal, n.serie_nf, n.notas, n.nf,
                                                   n.cd_danfe, n.dt_inclusao, n.tp_complemento, n.qt_volumes,
                                                   n.nr_doctovol) s;
    if recusa <> '' then
      return recusa;
    end if;
  end loop;
  return '';
end;
$$;
