-- Justifications of unbilled dispatch notes. A new one takes the next number of its note (under a
-- lock on the note, so two clerks never share one), the server's time and the session's user,
-- whatever the screen passed; a change keeps those stamps.
create function dbo.stored_iae_nota_despacho_justifica_faturamento(
  tipo varchar(1), cod_grupoempresa integer, numero_nd integer, seq integer, id_tp_motivo integer,
  id_motivo integer, dt_hora timestamp, usuario varchar(10), observacao varchar(500),
  inout retgrupo integer default null, inout retnd integer default null,
  session varchar default null, acao_web varchar default null)
language plpgsql as $$
declare
  grupo integer := stored_iae_nota_despacho_justifica_faturamento.cod_grupoempresa;
  nd integer := stored_iae_nota_despacho_justifica_faturamento.numero_nd;
  numero integer := stored_iae_nota_despacho_justifica_faturamento.seq;
  motivo integer := stored_iae_nota_despacho_justifica_faturamento.id_motivo;
begin
  if tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform 1 from dbo.nota_despacho n where n.cod_grupoempresa = grupo and n.numero_nd = nd for update;
  if not found then
    raise exception 'ND %/% não cadastrada.', grupo, nd;
  end if;
  retgrupo := grupo;
  retnd := nd;
  if tipo <> 'I' and not exists (select 1 from dbo.nota_despacho_justifica_faturamento j
                                  where j.cod_grupoempresa = grupo and j.numero_nd = nd and j.seq = numero) then
    raise exception 'Justificativa % da ND % não cadastrada.', numero, nd;
  end if;
  if tipo = 'E' then
    delete from dbo.nota_despacho_justifica_faturamento j
     where j.cod_grupoempresa = grupo and j.numero_nd = nd and j.seq = numero;
    return;
  end if;
  if not exists (select 1 from dbo.motivos m where m.tp_motivo = 15 and m.seq = motivo) then
    raise exception 'Informe o motivo da justificativa!';
  end if;
  if coalesce(btrim(stored_iae_nota_despacho_justifica_faturamento.observacao), '') = '' then
    raise exception 'Informe a justificativa!';
  end if;
  if tipo = 'I' then
    insert into dbo.nota_despacho_justifica_faturamento
      (cod_grupoempresa, numero_nd, seq, id_tp_motivo, id_motivo, dt_hora, usuario, observacao)
    select grupo, nd, coalesce(max(j.seq), 0) + 1, 15, motivo, localtimestamp(0),
           left(dbo.getusuariosessao(), 10), btrim(stored_iae_nota_despacho_justifica_faturamento.observacao)
      from dbo.nota_despacho_justifica_faturamento j
     where j.cod_grupoempresa = grupo and j.numero_nd = nd;
  else
    update dbo.nota_despacho_justifica_faturamento j
       set id_motivo = motivo, observacao = btrim(stored_iae_nota_despacho_justifica_faturamento.observacao)
     where j.cod_grupoempresa = grupo and j.numero_nd = nd and j.seq = numero;
  end if;
end $$;
