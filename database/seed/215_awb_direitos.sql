-- Changing a delivered waybill (its record, its dispatch notes, its reversal) is a named right
-- of Operação > Lançamento AWB, held from the start by the users of two-character sectors, who
-- could always do it.
insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4) values
  ('OPERACIONAL', 'Operação', 'Lançamento AWB', 'Altera AWB Entregue');
update dbo.acessonivel4menu a set enabled_menu = 'S'
  from dbo.modulousua u
 where u.cod_grupoempresa = a.cod_grupoempresa and u.usuario = a.usuario
   and length(btrim(coalesce(u.setor, ''))) = 2
   and a.desc_nivel1 = 'OPERACIONAL' and a.desc_nivel2 = 'Operação' and a.desc_nivel3 = 'Lançamento AWB'
   and a.desc_nivel4 = 'Altera AWB Entregue';
